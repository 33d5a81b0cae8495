#!/usr/bin/env bash
# The Debian package `make package` builds: its file list (the installed commands under their
# vosk- names with a manual page each, data in usr/share/vosk, desktop entries that start
# those commands, icons, the copyright file and changelog) and its declared dependencies.
# Usage: debian_package.sh BUILD_DIR WITH_WINDOWS(ON|OFF)
set -uo pipefail
build="$1"; windows="$2"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
. "$(dirname "$0")/package_of_build.sh"
package_of_build "$build"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$tmp/files"
commands=(vosk-convert-cli vosk-pellox-cli vosk-levelinfo)
[ "$windows" = ON ] && commands+=(vosk-convert vosk-pellox)
expected=(/usr/share/vosk/tr5ids.bin /usr/share/vosk/wad.sfx /usr/share/vosk/wad.swd /usr/share/vosk/wad.sam
          /usr/share/vosk/tr1ids.bin /usr/share/vosk/tr2ids.bin /usr/share/vosk/tr3ids.bin /usr/share/vosk/tr4ids.bin
          /usr/share/doc/vosk/copyright /usr/share/doc/vosk/changelog.gz)
for c in "${commands[@]}"; do
  expected+=("/usr/bin/$c" "/usr/share/man/man1/$c.1.gz")
done
[ "$windows" = ON ] && expected+=(
  /usr/share/applications/vosk-convert.desktop /usr/share/applications/vosk-pellox.desktop
  /usr/share/icons/hicolor/scalable/apps/vosk-convert.svg /usr/share/icons/hicolor/scalable/apps/vosk-pellox.svg
  /usr/share/mime/packages/vosk-levels.xml)
for f in "${expected[@]}"; do
  grep -qx "$f" "$tmp/files" || fail "$f not in the package"
done
# Nothing else: no test programs, benchmarks, build helpers or commands under their short names.
while read -r f; do
  case "$f" in */) continue ;; esac
  printf '%s\n' "${expected[@]}" | grep -qx "$f" || fail "unexpected file $f in the package"
done <"$tmp/files"

dpkg-deb -x "$deb" "$tmp/root" || exit 1
# Each manual page is about its own command, under the installed name, as man-db's index
# reads it (lexgrog prints the "NAME - summary" entry that whatis and apropos show).
for c in "${commands[@]}"; do
  page="$tmp/root/usr/share/man/man1/$c.1.gz"
  entry=$(lexgrog "$page" 2>&1) || fail "$c.1: lexgrog finds no NAME entry: $entry"
  grep -q ": \"$c - [A-Za-z]" <<<"$entry" || fail "$c.1: whatis entry is $entry"
done
# The desktop entries start the installed commands.
if [ "$windows" = ON ]; then
  for c in convert pellox; do
    command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$tmp/root/usr/share/applications/vosk-$c.desktop")
    [ "$command" = "vosk-$c" ] && [ -x "$tmp/root/usr/bin/$command" ] ||
      fail "vosk-$c.desktop starts '$command', not the installed vosk-$c"
  done
fi
# The changelog's latest entry is this package's version.
head -n1 <(zcat "$tmp/root/usr/share/doc/vosk/changelog.gz") | grep -q "^vosk ($(dpkg-deb -f "$deb" Version)) " ||
  fail "changelog.gz does not start with version $(dpkg-deb -f "$deb" Version)"

depends=$(dpkg-deb -f "$deb" Depends)
for d in libdeflate0 libstdc++6; do
  grep -qw "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done
if [ "$windows" = ON ]; then
  for d in libqt6widgets6 qt6-qpa-plugins; do
    grep -qw "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
  done
fi
[ "$(dpkg-deb -f "$deb" Package)" = vosk ] || fail "package name is $(dpkg-deb -f "$deb" Package)"
exit $failed
