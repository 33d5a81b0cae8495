#!/usr/bin/env bash
# What the Windows programs print, as a Windows user reads it. On a console (here the one wine
# gives a program started on a terminal) messages naming a folder with an accented letter show
# that letter, from the C library's streams and from the C++ ones alike; sent to a file they
# stay UTF-8, the same bytes as on Linux. The help names the Windows folders.
# Usage: printed_text.sh WINDOWS_BIN LINUX_BIN
set -uo pipefail
windows=$(realpath "$1"); linux=$(realpath "$2")
here=$(dirname "$0")
. "$here/wine_common.sh"
command -v script >/dev/null || { echo "SKIP: script (util-linux) is not installed"; exit 77; }

# Runs a Windows program on a terminal of its own, so that wine gives it a console, and prints
# what the terminal shows, without the escape sequences and without blanks (wine's console
# moves the cursor over some of them instead of writing them).
on_console() {
  # A wide terminal, so that no line of interest is wrapped.
  script -qec "stty cols 500 rows 50; $(printf '%q ' wine "$@")" /dev/null </dev/null | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d ' \r'
}
# The text without blanks, as on_console shows it.
squeezed() { printf '%s' "$1" | tr -d ' '; }

folder="$tmp/dossier é"
mkdir -p "$folder"
"$linux/levelgen" --version tr4 --seed 61 "$folder/niveau ü.tr4" >/dev/null
"$linux/levelgen" --version tr2 --seed 62 "$folder/base.tr2" >/dev/null
level=$(windows_path "$folder/niveau ü.tr4")
missing=$(windows_path "$folder/absent ñ.tr4")

# Each row: what, the text the console must show, the program and its arguments.
cases=(
  "a conversion's error (C library)|$missing|convert-cli.exe|$missing|$(windows_path "$folder/base.tr2")|$(windows_path "$folder/new.tr2")|--work-dir|$(windows_path "$folder")"
  "a level's table (C++ streams)|Level:$level|levelinfo.exe|$level"
  "a wrong option (C library)|unknownoption--dé|pellox-cli.exe|--dé"
  "the help's work folder|%LOCALAPPDATA%\\vosk)|convert-cli.exe|--help"
)
for row in "${cases[@]}"; do
  IFS='|' read -r -a fields <<<"$row"
  what=${fields[0]}; shown=$(squeezed "${fields[1]}")
  program=${fields[2]}; args=("${fields[@]:3}")
  console=$(on_console "$windows/$program" "${args[@]}")
  grep -qF -- "$shown" <<<"$console" || fail "$what: the console does not show '$shown': $(head -c 300 <<<"$console")"
  ! grep -qE 'Ã|├' <<<"$console" || fail "$what: the console shows UTF-8 read in another code page: $(head -c 300 <<<"$console")"
done

# To a file: the UTF-8 bytes, as the Linux program writes them for the same relative names.
cd "$folder"
wine "$windows/levelinfo.exe" "niveau ü.tr4" >windows.out 2>&1
"$linux/levelinfo" "niveau ü.tr4" >linux.out 2>&1
same_text "levelinfo to a file" linux.out windows.out
wine "$windows/convert-cli.exe" "absent ñ.tr4" base.tr2 new.tr2 --work-dir . >windows.err 2>&1
"$linux/convert-cli" "absent ñ.tr4" base.tr2 new.tr2 --work-dir . >linux.err 2>&1
same_text "a conversion's error to a file" linux.err windows.err

# The help names the folders a Windows user has, not those of Linux.
for program in convert-cli convert; do
  [ -f "$windows/$program.exe" ] || continue
  wine "$windows/$program.exe" --help >help.out 2>&1
  grep -qF '%LOCALAPPDATA%\vosk' help.out || fail "$program.exe --help does not name %LOCALAPPDATA%\\vosk: $(tr -d '\r' <help.out)"
  ! grep -qE 'XDG|~/' help.out || fail "$program.exe --help names a Linux folder: $(grep -E 'XDG|~/' help.out)"
done

[ "$failed" = 0 ] && echo "the Windows programs' text reached the console and files letter for letter"
exit $failed
