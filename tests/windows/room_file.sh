#!/usr/bin/env bash
# convert-cli with a room file and --editor-folder, on Linux (the editor's compiler through
# wine) and on Windows under wine (the compiler started directly): the compiler runs from the
# editor's folder, leaves DATA\<name>.TR4 there, and that level is converted, giving the same
# new level as converting it directly. The compiler is a stand-in built here with mingw-w64;
# like the real one it leaves the level, here a copy of the room file, which already holds a
# TR4 level; made to fail, it leaves an earlier compile's level unconverted. Last, a batch
# file in the editor's folder does the same, as the Windows README shows.
# Usage: room_file.sh WINDOWS_BIN LINUX_BIN MINGW_GCC STANDIN_SOURCE
set -uo pipefail
windows=$(realpath "$1"); linux=$(realpath "$2"); gcc=$3; standin=$(realpath "$4")
here=$(dirname "$0")
. "$here/wine_common.sh"
command -v "$gcc" >/dev/null || { echo "SKIP: the mingw-w64 compiler $gcc is not installed"; exit 77; }

cd "$tmp"
mkdir -p "editor folder/DATA" empty/DATA "room files" maps out work
"$gcc" -O2 -o "editor folder/tom2pc.exe" "$standin" || { echo "the stand-in compiler did not build"; exit 1; }
"$linux/levelgen" --version tr4 --seed 41 "room files/castle.tom" >/dev/null
"$linux/levelgen" --version tr3 --seed 42 maps/base.tr2 >/dev/null
cp "room files/castle.tom" maps/castle.tr4
"$linux/convert-cli" maps/castle.tr4 maps/base.tr2 out/direct.tr2 --work-dir work >/dev/null ||
  { echo "the direct conversion failed"; exit 1; }

# A compile that fails finds the level of an earlier compile in DATA and an earlier new level.
"$linux/levelgen" --version tr4 --seed 43 maps/earlier.tr4 >/dev/null
printf 'the earlier new level' >maps/earlier-new.tr2

# Each row: name, side, editor folder (- for none), the stand-in's failure status (- for a
# compile that works), expected exit status, a line the output holds.
cases=(
  "linux-relative|linux|editor folder|-|0|] Compiling TOM"
  "windows-drive-letter|windows|$(windows_path "$tmp/editor folder")|-|0|] Compiling TOM"
  "linux-no-folder|linux|-|-|2|--editor-folder DIR"
  "windows-no-folder|windows|-|-|2|--editor-folder DIR"
  "linux-no-compiler|linux|empty|-|4|tom2pc.exe: there is no such file"
  "windows-no-compiler|windows|empty|-|4|tom2pc.exe: there is no such file"
  "linux-failure-status|linux|editor folder|3|4|] Path/File access error: tom2pc.exe ended with status 3 without compiling"
  "windows-failure-status|windows|editor folder|3|4|] Path/File access error: tom2pc.exe ended with status 3 without compiling"
  "linux-no-level-written|linux|editor folder|0|4|] Path/File access error: tom2pc.exe ended with status 0 without writing"
  "windows-no-level-written|windows|editor folder|0|4|] Path/File access error: tom2pc.exe ended with status 0 without writing"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name side folder failure status line <<<"$row"
  rm -f "editor folder/DATA/castle.TR4"
  new="out/$name.tr2"
  if [ "$failure" != - ]; then
    cp maps/earlier.tr4 "editor folder/DATA/castle.TR4" && touch -d '1 hour ago' "editor folder/DATA/castle.TR4"
    cp maps/earlier-new.tr2 "$new"
  fi
  args=("room files/castle.tom" maps/base.tr2 "$new" --work-dir work)
  [ "$folder" != - ] && args+=(--editor-folder "$folder")
  if [ "$side" = linux ]; then
    TOM2PC_STANDIN_EXIT=${failure#-} "$linux/convert-cli" "${args[@]}" >"$name.out" 2>&1; got=$?
  else
    TOM2PC_STANDIN_EXIT=${failure#-} wine "$windows/convert-cli.exe" "${args[@]}" >"$name.out" 2>&1; got=$?
  fi
  [ "$got" = "$status" ] || { fail "$name: exit status $got, expected $status:"; cat "$name.out"; }
  grep -qF -- "$line" "$name.out" || fail "$name: no line with '$line' in: $(tr -d '\r' <"$name.out" | head -n 5)"
  if [ "$status" = 0 ]; then
    same_bytes "$name: the level the compiler left" "room files/castle.tom" "editor folder/DATA/castle.TR4"
    same_bytes "$name: the new level" out/direct.tr2 "$new"
  elif [ "$failure" != - ]; then
    # The log names the level not written and the error's number; nothing was converted.
    grep -qF -- "castle.TR4; nothing was converted (75)" "$name.out" || fail "$name: the level and (75) are not named"
    ! grep -qF "Getting version of base level" "$name.out" || fail "$name: the earlier level was converted"
    same_bytes "$name: the earlier new level" maps/earlier-new.tr2 "$new"
  else
    [ ! -e "$new" ] || fail "$name: a failed run wrote $new"
  fi
done

# A batch file in the editor's folder, as the Windows README shows one, started from elsewhere:
# it changes to its own folder and names it with --editor-folder .
rm -f "editor folder/DATA/castle.TR4"
mkdir -p "editor folder/maps" && cp "room files/castle.tom" "editor folder/maps/"
printf '%s\r\n' '@echo off' 'cd /d "%~dp0"' \
  "\"$(windows_path "$windows/convert-cli.exe")\" maps\\castle.tom \"$(windows_path "$tmp/maps/base.tr2")\" \"$(windows_path "$tmp/out/batch.tr2")\" --editor-folder . --work-dir \"$(windows_path "$tmp/work")\"" \
  'if errorlevel 1 exit /b 1' >"editor folder/build-castle.bat"
(cd / && wine cmd /c "$(windows_path "$tmp/editor folder/build-castle.bat")") >batch.out 2>&1 ||
  { fail "the batch file failed:"; tr -d '\r' <batch.out | tail -n 5; }
same_bytes "batch file: the new level" out/direct.tr2 out/batch.tr2

[ "$failed" = 0 ] && echo "room files were compiled by the editor's compiler and converted on both systems"
exit $failed
