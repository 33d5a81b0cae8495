#!/usr/bin/env bash
# Starts both programs on a real X server (run under with_xvfb.sh) and checks that their windows
# appear with their captions. The programs run from a copy in a scratch folder, so the
# first-start files they write stay out of the build.
set -euo pipefail
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$bin/convert" "$bin/pellox" "$tmp/"
cp "$bin"/tr5ids.bin "$bin"/wad.sfx "$bin"/wad.swd "$bin"/wad.sam "$tmp/"
export HOME="$tmp" XDG_RUNTIME_DIR="$tmp"
chmod 700 "$tmp"

expect_windows() {
  local program=$1
  shift
  "$tmp/$program" > "$tmp/$program.out" 2>&1 &
  local pid=$!
  for caption in "$@"; do
    local shown=no
    for _ in $(seq 1 100); do
      if xdotool search --name "^${caption}\$" > /dev/null 2>&1; then shown=yes; break; fi
      sleep 0.1
    done
    if [ "$shown" != yes ]; then
      echo "$program: no window \"$caption\""
      cat "$tmp/$program.out"
      kill "$pid" 2> /dev/null || true
      exit 1
    fi
    echo "$program: window \"$caption\" shown"
  done
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
}

expect_windows pellox "PELLOX beta" "Log window"
# On first start the compiler asks for the level-editor folder over its main window.
expect_windows convert "VOSK Level Compiler BETA 4" "Select TRLE folder:"
