#!/usr/bin/env bash
# Unpacks Debian's own source package of libdeflate into DIR (once; later calls only print
# its folder), so that the Windows programs compress with the same libdeflate as the Linux
# ones. The source comes from the Debian release this machine runs: a deb-src entry for it is
# added when apt has none.
#
#     scripts/fetch-libdeflate-source.sh DIR     prints the unpacked source folder
set -euo pipefail
dir=$1
mkdir -p "$dir"
found=$(find "$dir" -maxdepth 2 -name libdeflate.h -path '*/libdeflate-*/*' -printf '%h\n' | head -n 1)
if [ -n "$found" ]; then
  echo "$found"
  exit 0
fi
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if ! apt-cache showsrc libdeflate 2>/dev/null | grep -q '^Package: libdeflate'; then
  . /etc/os-release
  list=/etc/apt/sources.list.d/vosk-deb-src.sources
  if [ ! -e "$list" ]; then
    echo "Adding the Debian $VERSION_CODENAME source entry $list" >&2
    $SUDO tee "$list" > /dev/null <<LIST
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
  fi
  $SUDO apt-get update -qq >&2
fi
# The version of the installed libdeflate-dev, so both builds share one source.
version=$(dpkg-query -W -f='${source:Version}' libdeflate-dev 2>/dev/null || true)
(cd "$dir" && apt-get source -qq ${version:+libdeflate=$version} >&2 || apt-get source -qq libdeflate >&2)
find "$dir" -maxdepth 2 -name libdeflate.h -path '*/libdeflate-*/*' -printf '%h\n' | head -n 1
