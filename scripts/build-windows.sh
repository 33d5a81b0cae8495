#!/usr/bin/env bash
# Cross-builds the command-line programs for 64-bit Windows into OUT (default build-windows)
# and packs them with their data files into OUT/vosk-VERSION-windows-x64.zip.
#
#     scripts/build-windows.sh [OUT]        JOBS=N sets the parallel compile jobs
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-windows}")
jobs=${JOBS:-$(nproc)}
mkdir -p "$out/host"

# Fetched by the set-up (scripts/install-deps.sh) into build-deps/; fetched here when missing.
deflate=$(bash "$root/scripts/fetch-debian-source.sh" libdeflate libdeflate-dev "$root/build-deps")
png=$(bash "$root/scripts/fetch-debian-source.sh" libpng1.6 libpng-dev "$root/build-deps")
# The data files are made while building, by a program that must run here.
make_data=$out/host/vosk_make_data
if [ ! -x "$make_data" ] || [ "$root/data/make_data.cpp" -nt "$make_data" ]; then
  c++ -std=c++20 -O2 -o "$make_data" "$root/data/make_data.cpp"
fi

cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DVOSK_BUILD_APPS=OFF -DVOSK_BUILD_TESTS=OFF -DVOSK_BUILD_BENCH=OFF -DVOSK_WARNINGS_AS_ERRORS=ON \
  -DVOSK_LIBDEFLATE_SOURCE="$deflate" -DVOSK_LIBPNG_SOURCE="$png" -DVOSK_HOST_MAKE_DATA="$make_data" \
  -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s > /dev/null
cmake --build "$out" -j "$jobs" --target vosk_windows_zip
