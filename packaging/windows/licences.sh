#!/usr/bin/env bash
# Puts into the zip's folder OUT what the third-party code linked into the programs asks to
# travel with them: NOTICES.txt (each component, its version, licence and holders; where Qt's
# source is and how to build the windows against another Qt), the licence texts in licences/,
# taken from the source packages the build compiled and from Debian's copyright files, and
# VOSK's own source, from which the programs can be built again.
#
#     licences.sh OUT ROOT VERSION DEFLATE_SOURCE PNG_SOURCE [QT_VERSION [QT_DEBIAN_VERSION]]
#
# QT_VERSION is the version of the Qt the windows were linked with (none: no windows in the
# zip); QT_DEBIAN_VERSION that of Debian's qt6-base source package it was built from, or none
# for a Qt of the builder's own (VOSK_QT_PREFIX).
set -euo pipefail
out=$1; root=$2; version=$3; deflate=$4; png=$5; qt_version=${6:-}; qt_debian=${7:-}
licences=$out/licences
mkdir -p "$licences"

# The Debian version of an unpacked source package, from the first line of its changelog.
source_version() { sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$1/debian/changelog"; }
package_version() { dpkg-query -W -f='${Version}' "$1"; }
copy() { [ -f "$1" ] || { echo "licences.sh: $1 is missing" >&2; exit 1; }; cp "$1" "$licences/$2"; }

copy "$deflate/COPYING" libdeflate.txt
copy "$png/LICENSE" libpng.txt
copy /usr/share/doc/libz-mingw-w64-dev/copyright zlib.txt
copy /usr/share/doc/mingw-w64-common/copyright mingw-w64.txt
if [ -n "$qt_version" ]; then
  # Debian's copyright file is the same in each binary package of the source package.
  [ -z "$qt_debian" ] || copy /usr/share/doc/libqt6core6/copyright qt6-base.txt
  copy /usr/share/common-licenses/LGPL-3 LGPL-3.txt
  copy /usr/share/common-licenses/GPL-3 GPL-3.txt
fi

# VOSK's own source: the files the project keeps (git's list when this is a git checkout).
archive=vosk-$version-source.tar.gz
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z | tar --null -T - --transform "s,^,vosk-$version/," -czf "$out/$archive")
else
  (cd "$root" && tar --exclude-vcs --exclude='./build*' --exclude='./fuzz-build*' --transform "s,^\./,vosk-$version/," \
     -czf "$out/$archive" .)
fi

{
  cat <<TEXT
Third-party code in these programs
==================================

VOSK itself is released under the MIT licence (README.txt). Its programs carry, linked in,
code of other projects, under these licences; the texts are in the folder "licences".

libdeflate $(source_version "$deflate")   in every program
    MIT licence. Copyright 2016 Eric Biggers.                      licences/libdeflate.txt
libpng $(source_version "$png")   in every program
    PNG Reference Library License version 2. Copyright 1995-2022 The PNG
    Reference Library Authors, Cosmin Truta, Glenn Randers-Pehrson, Andreas
    Dilger, Guy Eric Schalnat, Group 42, Inc.                      licences/libpng.txt
zlib $(package_version libz-mingw-w64-dev)   in every program
    zlib licence. Copyright 1995-2022 Jean-loup Gailly and Mark Adler.
                                                                   licences/zlib.txt
mingw-w64 $(package_version mingw-w64-common)   its run-time libraries, in every program
    The mingw-w64 project's POSIX threads library (winpthreads, MIT licence,
    named expat there; copyright the mingw-w64 project) and C run-time start-up
    code (permissive licences and public domain), as its copyright file
    lists. The GCC run-time (libgcc, libstdc++) is under the GPL version 3
    with the GCC Runtime Library Exception, which asks nothing of programs
    compiled with GCC.                                             licences/mingw-w64.txt
TEXT
  if [ -n "$qt_version" ]; then
    cat <<TEXT
Qt $qt_version   in convert.exe and pellox.exe
    GNU Lesser General Public License version 3 (LGPL 3), which takes the
    GNU General Public License version 3 in.                       licences/LGPL-3.txt
    Copyright The Qt Company Ltd. and other contributors.          licences/GPL-3.txt
TEXT
    if [ -n "$qt_debian" ]; then
      cat <<TEXT
    Qt carries code of further projects (FreeType, HarfBuzz, PCRE2, libjpeg,
    libpng, zlib, double-conversion, md4c and others); Debian's copyright file
    of Qt's source lists every one with its holders and licence.   licences/qt6-base.txt

Qt's source
-----------
The windows were built with Qt's Core, Gui and Widgets modules and its Windows platform
plugin, linked statically, from Debian's source package qt6-base version $qt_debian,
unchanged. On Debian 12:

    apt-get source qt6-base=$qt_debian

and for anyone at https://snapshot.debian.org/package/qt6-base/$qt_debian/ .
VOSK's scripts/build-windows-qt.sh, in the source below, gives the options they were built with.
TEXT
    else
      cat <<TEXT

Qt's source
-----------
The windows were built against a Qt of the builder's own, named by VOSK_QT_PREFIX; its
source, and the notices of the code it carries, come from whoever built that Qt.
TEXT
    fi
    cat <<TEXT

Putting in another Qt
---------------------
The LGPL lets you run these windows with a Qt of your own, changed or not. VOSK's whole
source, from which this zip was made, is in $archive. On a Debian machine with
the packages its scripts/install-deps.sh installs, build your Qt 6 for 64-bit Windows with
mingw-w64 (static, as here, or as DLLs to keep beside the programs), install it into a
folder, and name that folder with VOSK_QT_PREFIX:

    VOSK_QT_PREFIX=/path/to/your/qt scripts/build-windows.sh OUT

OUT/vosk-$version-windows-x64.zip then holds the windows built against your Qt.
TEXT
  else
    cat <<TEXT

VOSK's whole source, from which this zip was made, is in $archive.
TEXT
  fi
} | sed 's/$/\r/' >"$out/NOTICES.txt"
