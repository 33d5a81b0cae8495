#!/usr/bin/env bash
# Runs a command on an X server of its own. Xvfb picks a free display itself (-displayfd), so
# tests that start X servers at the same time cannot race for one display number, as
# xvfb-run -a can. -noreset keeps it up between programs (a reset when the last client leaves
# refuses the next program for a moment).
set -u
log=$(mktemp)
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$fifo" 2>"$log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$log" "$fifo"' EXIT
display=$(timeout 20 head -n 1 "$fifo")
if [ -z "$display" ]; then
  cat "$log"
  echo "FAIL: Xvfb did not start"
  exit 1
fi
DISPLAY=":$display" "$@"
