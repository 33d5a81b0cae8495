#!/usr/bin/env bash
# `convert.exe N` from the unpacked zip under wine: it converts listed level N of settings.dat
# beside it, ends with status 0, and the level is byte-identical to convert-cli's on Linux, for
# a TR1 and a TR5 base. The levels lie in a folder with a space and a non-ASCII letter and are
# listed by their Windows paths.
# Usage: convert_listed.sh ZIP LINUX_BIN WRITE_SETTINGS     (under tests/app/with_xvfb.sh)
set -uo pipefail
zip=$(realpath "$1"); linux=$(realpath "$2"); write_settings=$3
. "$(dirname "$0")/wine_windows.sh"

levels="$tmp/Niveaux é"
mkdir -p "$levels" "$tmp/linux"
"$linux/levelgen" --version tr4 --seed 61 "$levels/source.tr4" >/dev/null &&
  "$linux/levelgen" --version tr1 --seed 62 "$levels/base.phd" >/dev/null &&
  "$linux/levelgen" --version tr5 --seed 63 "$levels/base.trc" >/dev/null || { echo "FAIL: levelgen"; exit 1; }
w() { windows_path "$levels/$1"; }
"$write_settings" "$windows/settings.dat" "$(windows_path "$tmp")" \
  "first" "$(w source.tr4)" "$(w base.phd)" "$(w new.phd)" \
  "fifth" "$(w source.tr4)" "$(w base.trc)" "$(w new.trc)" || { echo "FAIL: write_settings"; exit 1; }

# index  new level
for row in "0 new.phd" "1 new.trc"; do
  read -r index new <<<"$row"
  # A guard against a window left waiting for an answer, not a measure of speed.
  (cd "$tmp" && timeout 300 wine "$windows/convert.exe" "$index") >"$tmp/convert$index.out" 2>&1
  status=$?
  [ "$status" = 0 ] || fail "convert.exe $index ended with status $status: $(tr -d '\r' <"$tmp/convert$index.out" | tail -n 3)"
  "$linux/convert-cli" "$levels/source.tr4" "$levels/base.${new#new.}" "$tmp/linux/$new" --work-dir "$tmp/linux" >/dev/null 2>&1 ||
    fail "convert-cli for $new failed"
  same_bytes "convert.exe $index's level" "$tmp/linux/$new" "$levels/$new"
done
grep -q "Conversion done" "$windows/vosk.log" 2>/dev/null || fail "no \"Conversion done\" in vosk.log beside convert.exe"
[ "$failed" = 0 ] && echo "convert.exe 0 and 1 wrote the levels convert-cli writes"
exit $failed
