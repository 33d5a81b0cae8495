#!/usr/bin/env bash
# Unpacks Debian's own source package of a library into DIR (once; later calls only print its
# folder), so that the Windows programs are built from the same source as the Linux ones use:
# the version of the installed development package DEV_PACKAGE when Debian still has it. The
# source comes from the places apt already installs from: a deb-src entry is added beside each
# of its deb entries when apt knows no source packages.
#
#     scripts/fetch-debian-source.sh SOURCE_PACKAGE DEV_PACKAGE DIR   prints the unpacked folder
set -euo pipefail
package=$1; dev=$2; dir=$3
mkdir -p "$dir"
unpacked() { find "$dir" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1; }
found=$(unpacked)
if [ -n "$found" ]; then
  echo "$found"
  exit 0
fi
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
# grep reads all of it: grep -q would stop at the first match, and apt-cache, writing on, would
# die of SIGPIPE and fail the pipe, as if the package had no source.
if ! apt-cache showsrc "$package" 2>/dev/null | grep "^Package: $package" >/dev/null; then
  list=/etc/apt/sources.list.d/vosk-deb-src.sources
  echo "Adding the Debian source entries $list" >&2
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$list" >/dev/null
  else
    . /etc/os-release
    $SUDO tee "$list" >/dev/null <<LIST
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME $VERSION_CODENAME-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $VERSION_CODENAME-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
  fi
  $SUDO apt-get update -qq >&2
fi
# The installed version first, then the others Debian offers, newest first (a mirror may list
# a version it no longer holds). apt's messages of each try go to a log: taking another version
# is expected and gets one line of its own; when none can be fetched, apt's messages are shown.
installed=$(dpkg-query -W -f='${source:Version}' "$dev" 2>/dev/null || true)
offered=$(apt-cache showsrc "$package" | awk '/^Version:/ {print $2}' | sort -V -r)
log="$dir/$package.fetch.log"
: >"$log"
wanted=""
for version in $(printf '%s\n' $installed $offered | awk '!seen[$0]++'); do
  [ -n "$wanted" ] || wanted=$version
  echo "apt-get source $package=$version" >>"$log"
  if (cd "$dir" && apt-get source -qq "$package=$version") >>"$log" 2>&1; then
    [ "$version" = "$wanted" ] ||
      echo "$package source $wanted is not on the mirror; using $version (apt's messages: $log)" >&2
    break
  fi
  rm -rf "$dir/$package"-*/ 2>/dev/null || true
done
found=$(unpacked)
if [ -z "$found" ]; then
  cat "$log" >&2
  echo "no source of $package could be fetched" >&2
  exit 1
fi
echo "$found"
