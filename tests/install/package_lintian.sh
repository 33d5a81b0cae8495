#!/usr/bin/env bash
# Debian's package checker finds nothing in the package `make package` builds: lintian exits 0
# and prints no error (E:) or warning (W:) line.
# Usage: package_lintian.sh BUILD_DIR
set -uo pipefail
build="$1"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
command -v lintian >/dev/null || { echo "FAIL: lintian missing (package lintian)"; exit 1; }
. "$(dirname "$0")/package_of_build.sh"
package_of_build "$build"
lintian "$deb" >"$tmp/lintian.out" 2>&1
status=$?
cat "$tmp/lintian.out"
failed=0
[ "$status" -eq 0 ] || { echo "FAIL: lintian exits $status"; failed=1; }
if grep -qE '^[EW]: ' "$tmp/lintian.out"; then
  echo "FAIL: lintian reports errors or warnings"
  failed=1
fi
exit $failed
