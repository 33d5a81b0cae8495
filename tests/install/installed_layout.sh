#!/usr/bin/env bash
# An install into a scratch prefix: programs in bin/ under their vosk- names (none under the
# short names), data files in share/vosk/ (none left in bin/), manual pages, desktop entries and
# icons in share/; the installed pellox-cli finds its data there and writes a whole object set.
# Usage: installed_layout.sh BUILD_DIR LEVELGEN WITH_WINDOWS(ON|OFF)
set -uo pipefail
build="$1"; levelgen="$2"; windows="$3"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; exit 1; }

programs=(convert-cli pellox-cli levelinfo)
[ "$windows" = ON ] && programs+=(convert pellox)
for p in "${programs[@]}"; do
  [ -x "$prefix/bin/vosk-$p" ] || fail "bin/vosk-$p missing"
  [ ! -e "$prefix/bin/$p" ] || fail "bin/$p installed under its short name"
  [ -s "$prefix/share/man/man1/vosk-$p.1.gz" ] || fail "share/man/man1/vosk-$p.1.gz missing"
  # --help and --version name the command as installed.
  usage=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/vosk-$p" --help 2>&1 | head -n1)
  [[ "$usage" == "usage: vosk-$p "* ]] || fail "vosk-$p --help starts '$usage'"
  version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/vosk-$p" --version 2>&1)
  [[ "$version" == "vosk-$p "[0-9]* ]] || fail "vosk-$p --version prints '$version'"
done
for f in tr5ids.bin tr1ids.bin tr2ids.bin tr3ids.bin tr4ids.bin wad.sfx wad.swd wad.sam; do
  [ -f "$prefix/share/vosk/$f" ] || fail "share/vosk/$f missing"
  [ ! -e "$prefix/bin/$f" ] || fail "bin/$f installed beside the programs"
done
if [ "$windows" = ON ]; then
  for name in convert pellox; do
    [ -f "$prefix/share/applications/vosk-$name.desktop" ] || fail "desktop entry vosk-$name missing"
    [ -f "$prefix/share/icons/hicolor/scalable/apps/vosk-$name.svg" ] || fail "icon vosk-$name missing"
  done
  # The MIME type of the level files is well formed: the database builds from it and maps the
  # level extensions to it.
  if command -v update-mime-database >/dev/null; then
    update-mime-database "$prefix/share/mime" >"$tmp/mime.log" 2>&1 || { cat "$tmp/mime.log"; fail "update-mime-database failed"; }
    for ext in phd tub tr2 tr4 trc; do
      grep -q "application/x-tomb-raider-level:\*\.$ext" "$prefix/share/mime/globs2" 2>/dev/null || fail "*.$ext is not a level"
    done
  else
    fail "update-mime-database missing (package shared-mime-info)"
  fi
fi

"$levelgen" --version tr4 --seed 7 "$tmp/level.tr4" || exit 1
mkdir -p "$tmp/out"
# Started from another folder, so that nothing but the install can hold the data files.
(cd "$tmp" && "$prefix/bin/vosk-pellox-cli" level.tr4 "$tmp/out/objects.wad" >"$tmp/run.log" 2>&1)
status=$?
[ "$status" -eq 0 ] || { cat "$tmp/run.log"; fail "installed vosk-pellox-cli exits $status"; }
for ext in wad was; do
  [ -s "$tmp/out/objects.$ext" ] || fail "objects.$ext not written"
done
# The sound files are copies of the installed templates.
for ext in sfx swd sam; do
  cmp -s "$prefix/share/vosk/wad.$ext" "$tmp/out/objects.$ext" || fail "objects.$ext is not the installed wad.$ext"
done

# Run by root, who could write into the install's bin/, the installed converter still keeps its
# log and work files in the user's state folder.
"$levelgen" --version tr2 --seed 8 "$tmp/base.tr2" || exit 1
(cd "$tmp" && env -u XDG_STATE_HOME HOME="$tmp/home" "$prefix/bin/vosk-convert-cli" level.tr4 base.tr2 new.tr2 \
  >"$tmp/run.log" 2>&1) || { cat "$tmp/run.log"; fail "installed vosk-convert-cli failed"; }
for f in vosk.log rooms3.dat temp.tr2; do
  [ -f "$tmp/home/.local/state/vosk/$f" ] || fail "vosk-convert-cli left no $f in ~/.local/state/vosk"
  [ ! -e "$prefix/bin/$f" ] || fail "vosk-convert-cli wrote $f beside the installed program"
done
exit $failed
