#!/usr/bin/env bash
# Installs the Debian packages the build and its tests need, only when something is missing;
# with --demo only those of the programs make demo builds, with --fuzz also those of the fuzz
# targets. The Debian sources the Windows build compiles come with that build
# (scripts/fetch-debian-source.sh).
set -euo pipefail
# The demo's programs need no Qt, no test framework and no manual pages.
packages=(g++ cmake ninja-build make pkg-config libdeflate-dev libpng-dev)
if [ "${1:-}" != "--demo" ]; then
  packages+=(zlib1g-dev
             libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev libgl-dev
             xvfb xauth xdotool
             desktop-file-utils shared-mime-info
             help2man lintian apt-file man-db
             wine wine64 gcc-mingw-w64-x86-64-win32
             g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev)
fi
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
[ "${1:-}" = "--demo" ] && exit 0
# The package test checks the command names against Debian's package contents, which apt-file
# fetches once (apt-get update keeps them current afterwards).
if ! compgen -G "/var/lib/apt/lists/*_Contents-*" >/dev/null; then
  echo "Fetching the package contents for apt-file"
  $SUDO apt-file update >/dev/null
fi
