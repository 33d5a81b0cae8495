#!/usr/bin/env bash
# Both windows for Windows under wine, started from the unpacked zip: each shows its windows
# with their captions; the level compiler, started for the first time, asks for the level
# editor's folder over its main window.
# Usage: windows_shown.sh ZIP LINUX_BIN     (under tests/app/with_xvfb.sh)
set -uo pipefail
zip=$(realpath "$1"); linux=$(realpath "$2")
. "$(dirname "$0")/wine_windows.sh"

expect_windows() {
  local program=$1
  shift
  (cd "$tmp" && exec wine "$windows/$program.exe") >"$tmp/$program.out" 2>&1 &
  local pid=$!
  for caption in "$@"; do
    if shown_window "$caption" 60 >/dev/null; then
      echo "$program.exe: window \"$caption\" shown"
    else
      fail "$program.exe: no window \"$caption\" ($(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' ',') shown)"
      tr -d '\r' <"$tmp/$program.out" | tail -n 5
    fi
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

expect_windows pellox "PELLOX beta" "Log window"
expect_windows convert "VOSK Level Compiler BETA 4" "Select TRLE folder:"
exit $failed
