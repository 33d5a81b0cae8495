#!/usr/bin/env bash
# No command the package installs is also installed by another Debian package (as
# /usr/bin/convert is ImageMagick's), by the package contents apt-file knows. Without those
# contents (apt-file missing or never updated) the test reports itself skipped (status 77).
# Usage: package_command_names.sh BUILD_DIR
set -uo pipefail
build="$1"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
command -v apt-file >/dev/null || { echo "SKIP: apt-file missing (package apt-file)"; exit 77; }
# A command every Debian system has shows whether the contents are there at all.
if ! apt-file search -x '^/(usr/)?bin/bash$' 2>/dev/null | grep -q '^bash:'; then
  echo "SKIP: apt-file knows no package contents (run apt-file update)"
  exit 77
fi
. "$(dirname "$0")/package_of_build.sh"
package_of_build "$build"
failed=0
commands=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed -n 's#^\./usr/s\{0,1\}bin/\([^/][^/]*\)$#\1#p')
[ -n "$commands" ] || { echo "FAIL: the package installs no command"; exit 1; }
# One search for all of them (each search reads the whole contents), in every folder a command
# can be found in, with and without the merged /usr.
names=$(tr '\n' '|' <<<"$commands" | sed 's/[.+]/\\&/g; s/|$//')
apt-file search -x "^/(usr/)?(local/)?s?bin/($names)\$" 2>/dev/null | grep -v '^vosk:' >"$tmp/owners"
for c in $commands; do
  owners=$(grep "/$c\$" "$tmp/owners")
  if [ -n "$owners" ]; then
    echo "FAIL: $c is also installed by: $owners"
    failed=1
  else
    echo "$c: no other package"
  fi
done
exit $failed
