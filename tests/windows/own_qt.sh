#!/usr/bin/env bash
# scripts/build-windows.sh with a Qt of the builder's own named by VOSK_QT_PREFIX, as the zip's
# NOTICES.txt tells a user to do: the build is configured with that folder's Qt (a stand-in
# here, whose toolchain file records that it was read and then stops the configuration), and
# no Qt is built or taken from the cache. A folder without a Qt is refused with status 2.
# Usage: own_qt.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

own="$tmp/my qt"
mkdir -p "$own/lib/cmake/Qt6" "$tmp/empty"
cat >"$own/lib/cmake/Qt6/qt.toolchain.cmake" <<TOOLCHAIN
file(WRITE "$tmp/read-by-cmake" "\${QT_CHAINLOAD_TOOLCHAIN_FILE}")
message(FATAL_ERROR "the stand-in Qt stops here")
TOOLCHAIN

# An empty cache: a script that looked there would find no Qt, and with VOSK_WINDOWS_QT=cached
# would build the command-line programs alone instead of failing at the stand-in.
run() { env XDG_CACHE_HOME="$tmp/cache" VOSK_WINDOWS_QT=cached JOBS=2 VOSK_QT_PREFIX="$1" \
          bash "$root/scripts/build-windows.sh" "$tmp/out-$2" >"$tmp/$2.log" 2>&1; }

run "$own" own; status=$?
[ "$status" != 0 ] || fail "the build went on past the stand-in Qt"
grep -q "the stand-in Qt stops here" "$tmp/own.log" || fail "the stand-in Qt was not used: $(tail -n 5 "$tmp/own.log")"
[ "$(cat "$tmp/read-by-cmake" 2>/dev/null)" = "$root/cmake/mingw-w64-x86_64.cmake" ] ||
  fail "the stand-in's toolchain was not handed the project's own: '$(cat "$tmp/read-by-cmake" 2>/dev/null)'"
[ ! -e "$tmp/cache/vosk" ] || fail "the cache was used: $(ls "$tmp/cache/vosk")"

run "$tmp/empty" empty; status=$?
[ "$status" = 2 ] || fail "a folder without a Qt gave status $status, not 2"
grep -q "holds no Qt 6" "$tmp/empty.log" || fail "a folder without a Qt is not named: $(tail -n 3 "$tmp/empty.log")"

[ "$failed" = 0 ] && echo "build-windows.sh built against the Qt VOSK_QT_PREFIX named"
exit $failed
