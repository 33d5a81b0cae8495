#!/usr/bin/env bash
# Every command-line program answers --help (usage on standard output, status 0, nothing on
# standard error) and --version ("NAME VERSION").
# Usage: command_help.sh VERSION PROGRAM...
set -uo pipefail
version="$1"; shift
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
for program in "$@"; do
  name=$(basename "$program")
  for ask in --help -h; do
    "$program" "$ask" >"$tmp/out" 2>"$tmp/err"; status=$?
    [ "$status" -eq 0 ] || fail "$name $ask exits $status"
    head -n1 "$tmp/out" | grep -q "^usage: $name " || fail "$name $ask: first line is '$(head -n1 "$tmp/out")'"
    [ ! -s "$tmp/err" ] || fail "$name $ask writes to standard error: $(cat "$tmp/err")"
  done
  "$program" --version >"$tmp/out" 2>"$tmp/err"; status=$?
  [ "$status" -eq 0 ] || fail "$name --version exits $status"
  [ "$(cat "$tmp/out")" = "$name $version" ] || fail "$name --version prints '$(cat "$tmp/out")'"
  # A wrong option is still a wrong command line: status 2, the usage on standard error.
  "$program" --no-such-option >"$tmp/out" 2>"$tmp/err"; status=$?
  [ "$status" -eq 2 ] || fail "$name --no-such-option exits $status"
  grep -q "usage: $name" "$tmp/err" || fail "$name --no-such-option shows no usage on standard error"
done
exit $failed
