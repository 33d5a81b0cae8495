#!/usr/bin/env bash
# The Windows programs under wine against the Linux programs on the same generated levels:
# conversions to every target version and extractions of every version give byte-identical
# files, levelinfo prints the same and draws the same picture, a cut level fails with the same exit status and message,
# and file names with a space and non-ASCII letters, written the Windows way, work.
# Usage: same_output.sh WINDOWS_BIN LINUX_BIN
set -uo pipefail
windows=$(realpath "$1"); linux=$(realpath "$2")
here=$(dirname "$0")
. "$here/wine_common.sh"

# Both sides run in a folder of their own holding the same levels, with the same relative
# paths on their command lines, so their messages must match word for word.
mkdir -p "$tmp/levels"
# version  seed  file
levels=(
  "tr1 11 one.phd"
  "tub 12 gold.tub"
  "tr2 13 two.tr2"
  "tr3 14 three.tr2"
  "tr4 15 four.tr4"
  "tr5 16 five.trc"
)
for row in "${levels[@]}"; do
  read -r version seed file <<<"$row"
  "$linux/levelgen" --version "$version" --seed "$seed" "$tmp/levels/$file" >/dev/null || { echo "levelgen $version failed"; exit 1; }
done
head -c "$(( $(stat -c %s "$tmp/levels/four.tr4") / 2 ))" "$tmp/levels/four.tr4" >"$tmp/levels/cut.tr4"
for side in linux windows; do
  mkdir -p "$tmp/$side/out" "$tmp/$side/work"
  cp -r "$tmp/levels" "$tmp/$side/"
done

# Runs PROGRAM ARGS... on both sides from their folders; the outputs go to NAME.out/.err and
# the exit status to NAME.status in each folder.
both() {
  local name=$1 program=$2; shift 2
  (cd "$tmp/linux" && "$linux/$program" "$@" >"$name.out" 2>"$name.err"; echo $? >"$name.status")
  (cd "$tmp/windows" && wine "$windows/$program.exe" "$@" >"$name.out" 2>"$name.err"; echo $? >"$name.status")
  local l w
  l=$(cat "$tmp/linux/$name.status"); w=$(cat "$tmp/windows/$name.status")
  [ "$l" = "$w" ] || fail "$name: exit status $l on Linux, $w on Windows"
  same_text "$name standard output" "$tmp/linux/$name.out" "$tmp/windows/$name.out"
  same_text "$name standard error" "$tmp/linux/$name.err" "$tmp/windows/$name.err"
}

# Runs PROGRAM ARGS... on both sides for the picture OUT; compares the exit statuses and the
# pictures.
pictures() {
  local name=$1 out=$2 program=$3; shift 3
  (cd "$tmp/linux" && "$linux/$program" "$@" >/dev/null 2>&1; echo $? >"$name.status")
  (cd "$tmp/windows" && wine "$windows/$program.exe" "$@" >/dev/null 2>&1; echo $? >"$name.status")
  local l w
  l=$(cat "$tmp/linux/$name.status"); w=$(cat "$tmp/windows/$name.status")
  [ "$l" = "$w" ] || fail "$name: exit status $l on Linux, $w on Windows"
  [ "$l" = 0 ] || fail "$name: no picture drawn (exit status $l)"
  same_bytes "$name picture" "$tmp/linux/$out" "$tmp/windows/$out"
}

# Conversions of the TR4 level to each target: the new level and the log are the same.
for base in one.phd gold.tub two.tr2 three.tr2 five.trc; do
  work="work/${base%.*}"
  mkdir -p "$tmp/linux/$work" "$tmp/windows/$work"
  both "convert-$base" convert-cli levels/four.tr4 "levels/$base" "out/new-$base" --work-dir "$work"
  [ "$(cat "$tmp/linux/convert-$base.status")" = 0 ] || fail "convert to $base: the Linux conversion failed: $(cat "$tmp/linux/convert-$base.err")"
  same_bytes "new level for $base" "$tmp/linux/out/new-$base" "$tmp/windows/out/new-$base"
  same_text "vosk.log for $base" "$tmp/linux/$work/vosk.log" "$tmp/windows/$work/vosk.log"
done

# Extractions of every version: the five files of the object set are the same.
for row in "${levels[@]}"; do
  read -r version seed file <<<"$row"
  work="work/x-$version"
  mkdir -p "$tmp/linux/$work" "$tmp/windows/$work"
  both "extract-$version" pellox-cli "levels/$file" "out/$version.wad" --work-dir "$work"
  [ "$(cat "$tmp/linux/extract-$version.status")" = 0 ] || fail "extract $version: the Linux extraction failed"
  for ext in wad was sfx swd sam; do
    same_bytes "object set of $version (.$ext)" "$tmp/linux/out/$version.$ext" "$tmp/windows/out/$version.$ext"
  done
  diff <(cd "$tmp/linux/$work" && ls) <(cd "$tmp/windows/$work" && ls) >/dev/null ||
    fail "extract $version: the work files differ: $(ls "$tmp/linux/$work") / $(ls "$tmp/windows/$work")"
  for f in "$tmp/linux/$work"/*; do
    [ -e "$f" ] && same_bytes "work file $(basename "$f") of $version" "$f" "$tmp/windows/$work/$(basename "$f")"
  done
  both "levelinfo-$version" levelinfo "levels/$file" --json --meshes
  # The pictures of the rooms and of an object: the same PNG bytes. Their progress lines
  # depend on how long drawing takes, so only the exit status is compared besides.
  pictures "render-$version" "out/$version.png" levelinfo "levels/$file" --render "out/$version.png" --size 320x240
  pictures "preview-$version" "out/$version-lara.png" pellox-cli "levels/$file" --preview 0 "out/$version-lara.png" \
    --size 160x120
done

# A cut level: the same failure, status and message, from each program.
both convert-cut convert-cli levels/cut.tr4 levels/two.tr2 out/cut.tr2 --work-dir work
both extract-cut pellox-cli levels/cut.tr4 out/cut.wad
both levelinfo-cut levelinfo levels/cut.tr4
for name in convert-cut extract-cut levelinfo-cut; do
  [ "$(cat "$tmp/linux/$name.status")" != 0 ] || fail "$name: a cut level gave exit status 0"
  [ -s "$tmp/linux/$name.err" ] || fail "$name: a cut level gave no message on standard error"
done
[ ! -e "$tmp/windows/out/cut.tr2" ] || fail "a failed conversion left out/cut.tr2 behind on Windows"

# A folder with a space and non-ASCII letters, named with a drive letter and backslashes on
# the Windows side and as a plain path on Linux.
odd="$tmp/dossier é"
mkdir -p "$odd/linux" "$odd/windows"
cp "$tmp/levels/four.tr4" "$odd/Ünïcode level.tr4"
cp "$tmp/levels/three.tr2" "$odd/base ø.tr2"
"$linux/convert-cli" "$odd/Ünïcode level.tr4" "$odd/base ø.tr2" "$odd/linux/nouveau ñ.tr2" --work-dir "$odd/linux" \
  >"$tmp/odd-linux.out" 2>&1 || fail "Linux conversion in '$odd': $(cat "$tmp/odd-linux.out")"
wine "$windows/convert-cli.exe" "$(windows_path "$odd/Ünïcode level.tr4")" "$(windows_path "$odd/base ø.tr2")" \
  "$(windows_path "$odd/windows/nouveau ñ.tr2")" --work-dir "$(windows_path "$odd/windows")" \
  >"$tmp/odd-windows.out" 2>&1 || fail "Windows conversion in '$odd': $(cat "$tmp/odd-windows.out")"
same_bytes "new level in a folder with a space and non-ASCII letters" "$odd/linux/nouveau ñ.tr2" "$odd/windows/nouveau ñ.tr2"
[ -f "$odd/windows/vosk.log" ] || fail "no vosk.log in the Windows work folder '$odd/windows'"
wine "$windows/pellox-cli.exe" "$(windows_path "$odd/Ünïcode level.tr4")" "$(windows_path "$odd/windows/objets é.wad")" \
  >"$tmp/odd-extract.out" 2>&1 || fail "Windows extraction in '$odd': $(cat "$tmp/odd-extract.out")"
same_bytes "object set in a folder with a space and non-ASCII letters" "$tmp/linux/out/tr4.wad" "$odd/windows/objets é.wad"
wine "$windows/levelinfo.exe" "$(windows_path "$odd/Ünïcode level.tr4")" >"$tmp/odd-info.out" 2>&1 ||
  fail "Windows levelinfo in '$odd': $(cat "$tmp/odd-info.out")"
grep -q "Ünïcode level.tr4" "$tmp/odd-info.out" || fail "levelinfo does not name 'Ünïcode level.tr4': $(head -n 3 "$tmp/odd-info.out")"

[ "$failed" = 0 ] && echo "the Windows programs under wine wrote what the Linux programs wrote"
exit $failed
