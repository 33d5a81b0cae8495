#!/usr/bin/env bash
# The zip as a Windows user gets it: the programs (the two windows and the three command-line
# programs), their data files, README.txt (with Windows line ends), and NOTICES.txt with the
# licence text of each component linked into the programs and VOSK's own source, in one folder
# named like the zip; unpacked into a folder with a space and a
# non-ASCII letter, the programs find their data beside themselves and, with no --work-dir,
# keep vosk.log there too; where that folder cannot be written (a user who does not own it),
# vosk.log goes to %LOCALAPPDATA%\vosk instead. That last part needs root, to switch to the
# user nobody, and is left out otherwise.
# Usage: unpacked_zip.sh ZIP LINUX_BIN
set -uo pipefail
zip=$(realpath "$1"); linux=$(realpath "$2")
[ -f "$zip" ] || { echo "SKIP: $zip was not built"; exit 77; }
windows=$(mktemp -d)  # filled from the zip below; wine_common.sh checks the programs there
name=$(basename "$zip" .zip)
unzip -q "$zip" -d "$windows" || { echo "FAIL: $zip does not unpack"; exit 1; }
windows="$windows/$name"
here=$(dirname "$0")
. "$here/wine_common.sh"
trap 'wineserver -k 2>/dev/null; rm -rf "$tmp" "$(dirname "$windows")"' EXIT

version=$("$linux/convert-cli" --version | awk '{print $2}')
expected=(README.txt NOTICES.txt licences "vosk-$version-source.tar.gz"
          convert-cli.exe levelinfo.exe pellox-cli.exe tr5ids.bin wad.sam wad.sfx wad.swd)
windows_built=false
# The windows too, unless the build says why it left them out.
if [ ! -f "$(dirname "$zip")/windows-left-out.txt" ]; then
  expected+=(convert.exe pellox.exe tr1ids.bin tr2ids.bin tr3ids.bin tr4ids.bin)
  windows_built=true
fi
[ "$(cd "$windows" && ls | sort)" = "$(printf '%s\n' "${expected[@]}" | sort)" ] ||
  fail "the zip's folder holds: $(cd "$windows" && ls | tr '\n' ' ')"
grep -q $'\r$' "$windows/README.txt" || fail "README.txt does not end its lines the Windows way"
grep -q "VOSK $version" "$windows/README.txt" || fail "README.txt does not name version $version"
grep -q "NOTICES.txt" "$windows/README.txt" || fail "README.txt does not point to NOTICES.txt"

# Each component's licence text, found by words of the licence itself and of its holders, and
# NOTICES.txt naming the component and its licence file. Rows: component, file, words...
licences=(
  "libdeflate|libdeflate.txt|Permission is hereby granted, free of charge|Eric Biggers"
  "libpng|libpng.txt|PNG Reference Library License version 2|Cosmin Truta"
  "zlib|zlib.txt|This software is provided 'as-is'|Jean-loup Gailly and Mark Adler"
  "mingw-w64|mingw-w64.txt|Files: mingw-w64-libraries/winpthreads/*|Permission is hereby granted"
)
$windows_built && licences+=(
  "Qt|LGPL-3.txt|GNU LESSER GENERAL PUBLIC LICENSE|Version 3, 29 June 2007"
  "Qt|GPL-3.txt|GNU GENERAL PUBLIC LICENSE|Version 3, 29 June 2007"
  "Qt|qt6-base.txt|Files: src/3rdparty/harfbuzz-ng/*|The Qt Company Ltd."
)
for row in "${licences[@]}"; do
  IFS='|' read -r -a fields <<<"$row"
  component=${fields[0]}; file="licences/${fields[1]}"
  [ -f "$windows/$file" ] || { fail "$component: no $file in the zip"; continue; }
  for words in "${fields[@]:2}"; do
    grep -qF -- "$words" "$windows/$file" || fail "$component: $file does not hold '$words'"
  done
  grep -qE "^$component [0-9]" "$windows/NOTICES.txt" || fail "NOTICES.txt does not name $component with its version"
  grep -qF "$file" "$windows/NOTICES.txt" || fail "NOTICES.txt does not point to $file"
done
if $windows_built; then
  qt_debian=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/^[0-9]*://')
  grep -qF "apt-get source qt6-base=$qt_debian" "$windows/NOTICES.txt" || fail "NOTICES.txt does not name Qt's source $qt_debian"
  grep -qF "VOSK_QT_PREFIX=" "$windows/NOTICES.txt" || fail "NOTICES.txt does not say how to build against another Qt"
fi
# The source it names builds the programs again: the scripts and the project are there.
tar -tzf "$windows/vosk-$version-source.tar.gz" >"$tmp/source-files" || fail "the source archive does not unpack"
for f in CMakeLists.txt scripts/build-windows.sh scripts/build-windows-qt.sh src/support/console_text.cpp; do
  grep -qx "vosk-$version/$f" "$tmp/source-files" || fail "the source archive has no $f"
done
for f in tr5ids.bin wad.sam wad.sfx wad.swd; do same_bytes "data file $f" "$linux/$f" "$windows/$f"; done
for f in tr1ids.bin tr2ids.bin tr3ids.bin tr4ids.bin; do
  [ ! -f "$windows/$f" ] || same_bytes "data file $f" "$linux/$f" "$windows/$f"
done

# Unpacked where a user might put it.
unpacked="$tmp/Programmes ü/vosk"
mkdir -p "$(dirname "$unpacked")" && cp -r "$windows" "$unpacked"
"$linux/levelgen" --version tr4 --seed 51 "$tmp/source.tr4" >/dev/null
"$linux/levelgen" --version tr2 --seed 52 "$tmp/base.tr2" >/dev/null
cd "$tmp"
wine "$unpacked/convert-cli.exe" source.tr4 base.tr2 new.tr2 >convert.out 2>&1 ||
  fail "convert-cli.exe from the unpacked zip: $(tr -d '\r' <convert.out | tail -n 3)"
[ -f "$unpacked/vosk.log" ] || fail "no vosk.log beside the unpacked programs"
"$linux/convert-cli" source.tr4 base.tr2 linux.tr2 --work-dir "$tmp" >/dev/null 2>&1
same_bytes "the level of the unpacked convert-cli.exe" linux.tr2 new.tr2
wine "$unpacked/pellox-cli.exe" source.tr4 set.wad >extract.out 2>&1 ||
  fail "pellox-cli.exe from the unpacked zip: $(tr -d '\r' <extract.out | tail -n 3)"
"$linux/pellox-cli" source.tr4 linux.wad >/dev/null 2>&1
same_bytes "the object set of the unpacked pellox-cli.exe" linux.wad set.wad

# A folder the user cannot write: nobody runs the programs of a read-only copy, with a wine
# prefix (and so a %LOCALAPPDATA%) of its own.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  chmod 755 "$tmp"
  readonly_copy="$tmp/read-only/vosk"
  mkdir -p "$(dirname "$readonly_copy")" "$tmp/nobody"
  cp -r "$windows" "$readonly_copy" && chmod -R a-w "$(dirname "$readonly_copy")"
  chown nobody: "$tmp/nobody" && chmod a+r "$tmp/source.tr4" "$tmp/base.tr2"
  as_nobody() {
    setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
      env HOME="$tmp/nobody" WINEPREFIX="$tmp/nobody/wineprefix" WINEDEBUG=-all LC_ALL=C.UTF-8 "$@"
  }
  as_nobody wine cmd /c exit >/dev/null 2>&1
  (cd "$tmp/nobody" && as_nobody wine "$readonly_copy/convert-cli.exe" "$tmp/source.tr4" "$tmp/base.tr2" new.tr2) \
    >"$tmp/readonly.out" 2>&1 || fail "convert-cli.exe from a read-only folder: $(tr -d '\r' <"$tmp/readonly.out" | tail -n 3)"
  as_nobody wineserver -k 2>/dev/null
  [ ! -e "$readonly_copy/vosk.log" ] || fail "vosk.log written into the read-only program folder"
  [ -f "$tmp/nobody/wineprefix/drive_c/users/nobody/AppData/Local/vosk/vosk.log" ] ||
    fail "no vosk.log in nobody's %LOCALAPPDATA%\\vosk: $(find "$tmp/nobody" -name vosk.log)"
  same_bytes "the level written from a read-only folder" linux.tr2 "$tmp/nobody/new.tr2"
  chmod -R u+w "$tmp/read-only"
else
  echo "the read-only copy is not tried: switching to the user nobody needs root"
fi

[ "$failed" = 0 ] && echo "the unpacked zip's programs ran and found their files"
exit $failed
