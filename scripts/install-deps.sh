#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when something is missing; with --fuzz
# also those of the fuzz targets. Fetches the Debian sources the Windows build compiles.
set -euo pipefail
packages=(g++ cmake ninja-build make pkg-config libdeflate-dev zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev libgl-dev
          libpng-dev
          xvfb xauth xdotool
          desktop-file-utils shared-mime-info
          help2man lintian apt-file man-db
          wine wine64 gcc-mingw-w64-x86-64-win32
          g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev)
# The fuzz targets (make fuzz) need clang and its libFuzzer and sanitizer runtimes.
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The package test checks the command names against Debian's package contents, which apt-file
# fetches once (apt-get update keeps them current afterwards).
if ! compgen -G "/var/lib/apt/lists/*_Contents-*" >/dev/null; then
  echo "Fetching the package contents for apt-file"
  $SUDO apt-file update >/dev/null
fi
# The Windows build compiles libdeflate and libpng from Debian's source packages (once; kept in
# build-deps/). Only that build needs them, so the Linux build goes on without them.
for source in "libdeflate libdeflate-dev" "libpng1.6 libpng-dev"; do
  bash "$(dirname "$0")/fetch-debian-source.sh" $source "$(dirname "$0")/../build-deps" >/dev/null ||
    echo "Warning: the Debian source of ${source%% *} could not be fetched; make windows needs it" >&2
done
