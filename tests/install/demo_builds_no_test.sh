#!/usr/bin/env bash
# `make demo` on a fresh clone builds what scripts/demo.sh runs and nothing else: the targets it
# asks for include every program the script starts; the tree it configures for itself looks for
# neither Qt nor the test frameworks nor help2man (the demo's set-up installs none of them);
# and in a tree configured with everything (make test) it keeps everything and compiles nothing
# of the tests, the benchmarks or the fuzz targets.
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

# The demo's own tree: a package looked for leaves its entry in the cache.
make -s -C "$root" demo-configure BUILD="$tmp/build" >"$tmp/configure.out" 2>&1 ||
  { cat "$tmp/configure.out"; echo "FAIL: the demo's tree does not configure"; exit 1; }
[ ! -s "$tmp/configure.out" ] || fail "configuring the demo's tree printed: $(head -n 5 "$tmp/configure.out")"
for entry in Qt6_DIR GTest_DIR benchmark_DIR HELP2MAN; do
  grep -q "^$entry:" "$tmp/build/CMakeCache.txt" && fail "the demo's tree looks for $entry"
done
ninja -C "$tmp/build" -n "${targets[@]}" >"$tmp/plan" || fail "ninja does not know the targets in the demo's tree"
grep -qE 'convert-cli' "$tmp/plan" || fail "the demo's tree does not build convert-cli: $(head -n 3 "$tmp/plan")"

# A tree with everything, as make test leaves it, stays so.
cmake -S "$root" -B "$tmp/full" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$tmp/configure.out" 2>&1 ||
  { cat "$tmp/configure.out"; echo "FAIL: the full tree does not configure"; exit 1; }
make -s -C "$root" demo-configure BUILD="$tmp/full" >"$tmp/configure.out" 2>&1 ||
  { cat "$tmp/configure.out"; echo "FAIL: make demo does not configure the full tree"; exit 1; }
grep -q '^VOSK_BUILD_TESTS:BOOL=ON' "$tmp/full/CMakeCache.txt" || fail "make demo turned the tests off in a full tree"
ninja -C "$tmp/full" -n "${targets[@]}" >"$tmp/plan" || { echo "FAIL: ninja does not know the targets"; exit 1; }
grep -qE 'convert-cli' "$tmp/plan" || fail "the plan does not build convert-cli: $(head -n 3 "$tmp/plan")"
if grep -E '(^|[ /])(tests|tests-bin|bench|fuzz)/' "$tmp/plan" | head -n 5 | grep .; then
  fail "make demo would build the lines above"
fi

[ "$failed" = 0 ] && echo "make demo builds $(grep -c '^\[' "$tmp/plan") steps, none of them a test"
exit $failed
