#!/usr/bin/env bash
# Builds Qt's Core, Gui and Widgets with the Windows platform plugin for 64-bit Windows from
# Debian's own qt6-base source, once, and prints the folder it is installed in:
#     ${XDG_CACHE_HOME:-~/.cache}/vosk/qt6-mingw-QTVERSION-gccVERSION
# keyed by the Qt version (that of the installed Linux Qt, whose moc, rcc and uic it uses) and
# the mingw-w64 compiler. Later calls only print the folder. Qt is built static, so that each
# window is one .exe that starts from an unpacked zip without any DLL beside it.
#
#     scripts/build-windows-qt.sh            JOBS=N sets the parallel compile jobs
#     scripts/build-windows-qt.sh --folder   only prints the folder (built or not)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/vosk
triple=x86_64-w64-mingw32
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/^[0-9]*://; s/[+~-].*//')
compiler=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix | sed 's/[+~-].*//')
prefix=$cache/qt6-mingw-$qt_version-gcc$compiler-posix
if [ "${1:-}" = "--folder" ]; then
  echo "$prefix"
  exit 0
fi
# Written last, so that an interrupted build is not taken for a finished one.
done_mark=$prefix/vosk-qt-built
[ -f "$done_mark" ] && { echo "$prefix"; exit 0; }

mkdir -p "$cache"
# Two builds started together (make test and make windows) build Qt once.
exec 9>"$cache/qt6-mingw.lock"
flock 9
[ -f "$done_mark" ] && { echo "$prefix"; exit 0; }

started=$(date +%s)
source_dir=$(bash "$root/scripts/fetch-debian-source.sh" qt6-base qt6-base-dev "$cache/sources")
# An interrupted build goes on where it stopped: its build tree is kept until Qt is installed.
work=$cache/qt6-mingw-build
mkdir -p "$work" "$prefix"
# Qt writes its toolchain file's path into the installed package, so the file lives beside it.
cmp -s "$root/cmake/mingw-w64-x86_64.cmake" "$prefix/toolchain.cmake" ||
  cp "$root/cmake/mingw-w64-x86_64.cmake" "$prefix/toolchain.cmake"

echo "Building Qt $qt_version for Windows into $prefix (about 20 minutes with 6 jobs; log: $work/build.log)" >&2
{
  # OpenGL off needs INPUT_opengl too, or the Windows plugin is built for dynamic OpenGL. The
  # tablet code needs wintab.h, which Debian's cut of the source and mingw-w64 leave out.
  # Direct2D stays on: Gui's DirectWrite font database, used by the Windows plugin, hangs on it.
  cmake -S "$source_dir" -B "$work" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_testlib=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_textmarkdownreader=OFF &&
  cmake --build "$work" -j "$jobs" &&
  cmake --install "$work"
} >> "$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; echo "The Qt build failed; log: $work/build.log" >&2; exit 1; }
# The build tree (2.5 GB) is not needed once Qt is installed.
rm -rf "$work" "$cache/sources"
echo "Qt $qt_version for Windows built in $(( $(date +%s) - started )) s: $(du -sh "$prefix" | cut -f1) in $prefix" >&2
touch "$done_mark"
echo "$prefix"
