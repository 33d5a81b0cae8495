#!/usr/bin/env bash
# `make demo` on a fresh clone builds what scripts/demo.sh runs and nothing else: the targets it
# asks for include every program the script starts, and building them in a freshly configured
# tree compiles nothing of the tests, the benchmarks or the fuzz targets.
# Usage: demo_builds_no_test.sh SOURCE_DIR
set -uo pipefail
root=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The build command make demo runs, shown without running it.
build_line=$(make -s -n -C "$root" demo BUILD="$tmp/build" | grep -e '--target') ||
  { echo "FAIL: make demo runs no cmake --build --target"; exit 1; }
read -ra targets <<<"${build_line##*--target }"
echo "make demo builds: ${targets[*]}"

for program in $(grep -o '"\$bin/[A-Za-z_-]*"' "$root/scripts/demo.sh" | sed -E 's/"\$bin\/(.*)"/\1/' | sort -u); do
  printf '%s\n' "${targets[@]}" | grep -qx "$program" || fail "scripts/demo.sh runs $program, which make demo does not build"
done

cmake -S "$root" -B "$tmp/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$tmp/configure.out" 2>&1 ||
  { cat "$tmp/configure.out"; echo "FAIL: the fresh tree does not configure"; exit 1; }
ninja -C "$tmp/build" -n "${targets[@]}" >"$tmp/plan" || { echo "FAIL: ninja does not know the targets"; exit 1; }
grep -qE 'convert-cli' "$tmp/plan" || fail "the plan does not build convert-cli: $(head -n 3 "$tmp/plan")"
if grep -E '(^|[ /])(tests|tests-bin|bench|fuzz)/' "$tmp/plan" | head -n 5 | grep .; then
  fail "make demo would build the lines above"
fi

[ "$failed" = 0 ] && echo "make demo builds $(grep -c '^\[' "$tmp/plan") steps, none of them a test"
exit $failed
