#!/usr/bin/env bash
# Cross-builds the programs for 64-bit Windows into OUT (default build-windows) and packs them
# with their data files into OUT/vosk-VERSION-windows-x64.zip. The windows (convert.exe,
# pellox.exe) are built against the static Qt for Windows of scripts/build-windows-qt.sh, which
# is built first when it is not cached yet (about 20 minutes).
#
#     scripts/build-windows.sh [OUT]        JOBS=N sets the parallel compile jobs
#
# VOSK_WINDOWS_QT=cached builds the windows only when that Qt is already cached; without it
# only the command-line programs are built, and OUT/windows-left-out.txt says why.
# VOSK_QT_PREFIX=DIR builds the windows against the Qt 6 for Windows (mingw-w64, x86_64)
# installed in DIR instead, a Qt of the builder's own, as the LGPL lets a user put in; nothing
# is then built or cached.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-windows}")
jobs=${JOBS:-$(nproc)}
mkdir -p "$out/host"

# Debian's sources, unpacked into build-deps/ once (make test fetches them before its tests
# build these programs).
deflate=$(bash "$root/scripts/fetch-debian-source.sh" libdeflate libdeflate-dev "$root/build-deps")
png=$(bash "$root/scripts/fetch-debian-source.sh" libpng1.6 libpng-dev "$root/build-deps")
# The data files are made while building, by a program that must run here.
make_data=$out/host/vosk_make_data
if [ ! -x "$make_data" ] || [ "$root/data/make_data.cpp" -nt "$make_data" ]; then
  c++ -std=c++20 -O2 -o "$make_data" "$root/data/make_data.cpp"
fi

qt_script=$root/scripts/build-windows-qt.sh
rm -f "$out/windows-left-out.txt"
qt_debian=""  # the Debian version of the qt6-base source the windows' Qt was built from
if [ -n "${VOSK_QT_PREFIX:-}" ]; then
  qt=$(realpath "$VOSK_QT_PREFIX")
  [ -f "$qt/lib/cmake/Qt6/qt.toolchain.cmake" ] ||
    { echo "VOSK_QT_PREFIX=$VOSK_QT_PREFIX holds no Qt 6 (no lib/cmake/Qt6/qt.toolchain.cmake)" >&2; exit 2; }
  toolchain=(-DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake"
             -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DVOSK_BUILD_APPS=ON)
elif [ "${VOSK_WINDOWS_QT:-build}" = cached ] && [ ! -f "$(bash "$qt_script" --folder)/vosk-qt-built" ]; then
  echo "no Qt for Windows is cached in $(bash "$qt_script" --folder); the tests build it only on 4 cores or more" \
       "(make windows or scripts/build-windows-qt.sh builds it)" \
    > "$out/windows-left-out.txt"
  toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DVOSK_BUILD_APPS=OFF)
else
  qt=$(JOBS=$jobs bash "$qt_script")
  # That script builds the source of the installed Linux Qt's version.
  qt_debian=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/^[0-9]*://')
  # Qt's toolchain file finds the cached Qt and hands on to the project's own.
  toolchain=(-DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake"
             -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DVOSK_BUILD_APPS=ON)
fi
# A toolchain is taken on the first configuration only: a folder made with the other one starts over.
if [ -f "$out/CMakeCache.txt" ]; then
  configured=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$out/CMakeCache.txt")
  [ "$configured" = "${toolchain[0]#-DCMAKE_TOOLCHAIN_FILE=}" ] || rm -rf "$out/CMakeCache.txt" "$out/CMakeFiles"
fi

cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  "${toolchain[@]}" -DVOSK_BUILD_TESTS=OFF -DVOSK_BUILD_BENCH=OFF -DVOSK_WARNINGS_AS_ERRORS=ON \
  -DVOSK_LIBDEFLATE_SOURCE="$deflate" -DVOSK_LIBPNG_SOURCE="$png" -DVOSK_HOST_MAKE_DATA="$make_data" \
  -DVOSK_QT_DEBIAN_VERSION="$qt_debian" \
  -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s > /dev/null
cmake --build "$out" -j "$jobs" --target vosk_windows_zip
