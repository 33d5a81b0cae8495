#!/usr/bin/env bash
# scripts/install-deps.sh on a machine with nothing installed, against a stand-in apt and sudo
# on PATH that only record what they are asked: --demo installs the demo's programs' packages
# and nothing of Qt, the test frameworks, wine, mingw-w64 or help2man; without it those too.
# (tee stands in too, so that no apt source list of the machine is written.)
# Neither fetches a source package: the Windows build fetches its own.
# Usage: install_deps_parts.sh SOURCE_DIR
set -uo pipefail
root=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

mkdir "$tmp/bin"
printf '#!/bin/sh\nexit 1\n' >"$tmp/bin/dpkg-query"
for tool in apt-get apt-cache apt-file; do
  printf '#!/bin/sh\necho "%s $*" >>"$CALLS"\n' "$tool" >"$tmp/bin/$tool"
done
# Source entries there already, so that a script that went for sources would not add any.
printf '[ "$1" = showsrc ] && echo "Package: $2"\n' >>"$tmp/bin/apt-cache"
printf '#!/bin/sh\nexec "$@"\n' >"$tmp/bin/sudo"
printf '#!/bin/sh\ncat >/dev/null\necho "tee $*" >>"$CALLS"\n' >"$tmp/bin/tee"
chmod +x "$tmp/bin"/*

demo_needs="g++ cmake ninja-build make pkg-config libdeflate-dev libpng-dev"
tests_need="qt6-base-dev libgtest-dev libbenchmark-dev help2man wine g++-mingw-w64-x86-64-posix dpkg-dev"
# how | the packages installed must include | must not include
cases=(
  "--demo|$demo_needs|$tests_need"
  "|$demo_needs $tests_need|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r how wanted unwanted <<<"$c"
  : >"$tmp/calls"
  PATH="$tmp/bin:$PATH" CALLS="$tmp/calls" bash "$root/scripts/install-deps.sh" $how >"$tmp/out" 2>&1 ||
    fail "install-deps.sh $how failed: $(cat "$tmp/out")"
  installed=$(sed -n 's/^apt-get install .*--no-install-recommends //p' "$tmp/calls")
  [ -n "$installed" ] || fail "install-deps.sh $how installed nothing: $(cat "$tmp/calls")"
  for p in $wanted; do
    [[ " $installed " == *" $p "* ]] || fail "install-deps.sh $how does not install $p"
  done
  for p in $unwanted; do
    [[ " $installed " == *" $p "* ]] && fail "install-deps.sh $how installs $p, which the demo does not need"
  done
  grep -E '^apt-get source|showsrc' "$tmp/calls" && fail "install-deps.sh $how fetches a source package"
done

[ "$failed" = 0 ] && echo "the demo's set-up installs $(echo "$demo_needs" | wc -w) packages; the tests' set-up more; neither fetches a source"
exit $failed
