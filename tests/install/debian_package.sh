#!/usr/bin/env bash
# The Debian package `make package` builds: its file list (programs in usr/bin, data in
# usr/share/vosk, desktop entries, icons) and its declared dependencies.
# Usage: debian_package.sh BUILD_DIR WITH_WINDOWS(ON|OFF)
set -uo pipefail
build="$1"; windows="$2"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A package folder of its own, so that this test and `make package` do not meet.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; exit 1; }
deb=$(ls "$tmp"/*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || { cat "$tmp/cpack.log"; echo "FAIL: no .deb written"; exit 1; }

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$tmp/files"
expected=(/usr/bin/convert-cli /usr/bin/pellox-cli /usr/bin/levelinfo
          /usr/share/vosk/tr5ids.bin /usr/share/vosk/wad.sfx /usr/share/vosk/wad.swd /usr/share/vosk/wad.sam)
[ "$windows" = ON ] && expected+=(/usr/bin/convert /usr/bin/pellox
  /usr/share/applications/vosk-convert.desktop /usr/share/applications/vosk-pellox.desktop
  /usr/share/icons/hicolor/scalable/apps/vosk-convert.svg /usr/share/icons/hicolor/scalable/apps/vosk-pellox.svg
  /usr/share/mime/packages/vosk-levels.xml)
for f in "${expected[@]}"; do
  grep -qx "$f" "$tmp/files" || fail "$f not in the package"
done
# Nothing else: no test programs, benchmarks or build helpers.
while read -r f; do
  case "$f" in */) continue ;; esac
  printf '%s\n' "${expected[@]}" | grep -qx "$f" || fail "unexpected file $f in the package"
done <"$tmp/files"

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
