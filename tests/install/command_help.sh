#!/usr/bin/env bash
# Every command-line program answers --help (usage on standard output, status 0, nothing on
# standard error) and --version ("NAME VERSION"); a wrong option is status 2. The window
# programs answer --help and --version before opening a window (here there is no display).
# Usage: command_help.sh VERSION PROGRAM... [--windows PROGRAM...]
set -uo pipefail
version="$1"; shift
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
windows=0
# No display: a window program that tried to open a window would fail here.
headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
for program in "$@"; do
  if [ "$program" = --windows ]; then windows=1; continue; fi
  name=$(basename "$program")
  for ask in --help -h; do
    headless "$program" "$ask" >"$tmp/out" 2>"$tmp/err"; status=$?
    [ "$status" -eq 0 ] || fail "$name $ask exits $status"
    head -n1 "$tmp/out" | grep -q "^usage: $name " || fail "$name $ask: first line is '$(head -n1 "$tmp/out")'"
    [ ! -s "$tmp/err" ] || fail "$name $ask writes to standard error: $(cat "$tmp/err")"
  done
  headless "$program" --version >"$tmp/out" 2>"$tmp/err"; status=$?
  [ "$status" -eq 0 ] || fail "$name --version exits $status"
  [ "$(cat "$tmp/out")" = "$name $version" ] || fail "$name --version prints '$(cat "$tmp/out")'"
  [ "$windows" -eq 1 ] && continue
  # A wrong option is still a wrong command line: status 2, the usage on standard error.
  "$program" --no-such-option >"$tmp/out" 2>"$tmp/err"; status=$?
  [ "$status" -eq 2 ] || fail "$name --no-such-option exits $status"
  grep -q "usage: $name" "$tmp/err" || fail "$name --no-such-option shows no usage on standard error"
done
exit $failed
