#!/usr/bin/env bash
# The programs run by an ordinary user (nobody), in two layouts:
#  - installed: the Debian package unpacked into a scratch root and made read-only; every
#    program works and leaves its log and work files in the user's state folder
#    (~/.local/state/vosk), its settings in ~/.config/vosk, and nothing in the install tree;
#  - portable: the programs with their data files in a folder the user owns; the files stay
#    beside the programs and the user's folders are not touched.
# In each: a conversion with convert-cli (no --work-dir), an extraction with pellox-cli,
# levelinfo, and the window's command-line mode (`convert 0`) on an X server (Xvfb).
# Switching users needs root: run otherwise, the test reports itself skipped (status 77).
# Usage: unprivileged_user.sh BUILD_DIR LEVELGEN WRITE_SETTINGS WITH_WINDOWS(ON|OFF)
set -uo pipefail
build="$1"; levelgen="$2"; write_settings="$3"; windows="$4"
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: switching to the user nobody needs root"
  exit 77
fi
for tool in setpriv dpkg-deb cpack; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool missing"; exit 1; }
done
if [ "$windows" = ON ]; then
  command -v Xvfb >/dev/null || { echo "FAIL: Xvfb missing (package xvfb)"; exit 1; }
fi
uid=$(id -u nobody) && gid=$(id -g nobody) || { echo "FAIL: no user nobody"; exit 1; }

tmp=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  chmod -R u+w "$tmp" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
chmod 755 "$tmp"  # nobody passes through to its own folders and the levels
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The package as users install it, unpacked and read-only.
. "$(dirname "$0")/package_of_build.sh"
package_of_build "$build"
dpkg-deb -x "$deb" "$tmp/root" || exit 1
chmod -R a-w "$tmp/root"

mkdir -p "$tmp/levels" "$tmp/trle"
"$levelgen" --version tr4 --seed 3 "$tmp/levels/source.tr4" >/dev/null || exit 1
"$levelgen" --version tr2 --seed 4 "$tmp/levels/base.tr2" >/dev/null || exit 1
chmod -R a+rX "$tmp/levels" "$tmp/trle"

display=
if [ "$windows" = ON ]; then
  Xvfb -displayfd 3 -nolisten tcp -noreset -ac 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  display=$(cat "$tmp/display")
  [ -n "$display" ] || { cat "$tmp/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
fi

# A fresh home and output folder owned by nobody.
new_user_folders() {
  home="$tmp/$1/home"; out="$tmp/$1/out"
  mkdir -p "$home/run" "$out"
  chmod 700 "$home/run"
  chown -R "$uid:$gid" "$tmp/$1"
}

# Runs a program as nobody, from the output folder, with nothing of root's environment.
as_nobody() {
  (cd "$out" && env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/run" DISPLAY=":$display" \
    setpriv --reuid="$uid" --regid="$gid" --clear-groups "$@")
}

# Runs one program as nobody; a failure shows its output.
run() {
  local what="$1"; shift
  as_nobody "$@" >"$tmp/run.log" 2>&1
  local status=$?
  [ "$status" -eq 0 ] || { cat "$tmp/run.log"; fail "$what exits $status"; }
  return $status
}

# Every file of a folder with its size and time, to see that nothing there changed.
listing() { find "$1" -printf '%P %s %T@\n' | sort; }

# The conversion, the extraction, levelinfo and the window, each as nobody. $1: the folder the
# log and work files must be in; $2: the program names' prefix; $3: the settings file; $4: the
# folder of the data files.
run_programs() {
  local files="$1" prefix="$2" settings="$3" data="$4"
  local levels="$tmp/levels"
  if run "${prefix}convert-cli" "$bin/${prefix}convert-cli" "$levels/source.tr4" "$levels/base.tr2" "$out/new.tr2"; then
    [ -s "$out/new.tr2" ] || fail "${prefix}convert-cli wrote no level"
    # rooms3.dat may be empty (no room listing for this target); it must be there all the same.
    for f in vosk.log rooms3.dat temp.tr2; do
      [ -f "$files/$f" ] || fail "${prefix}convert-cli left no $f in $files"
    done
    grep -q "Conversion done" "$files/vosk.log" 2>/dev/null || fail "$files/vosk.log does not end the conversion"
  fi
  if run "${prefix}pellox-cli" "$bin/${prefix}pellox-cli" "$levels/source.tr4" "$out/objects.wad"; then
    for ext in wad was; do
      [ -s "$out/objects.$ext" ] || fail "${prefix}pellox-cli wrote no objects.$ext"
    done
    # The sound files are copies of the templates the program found in its data folder.
    for ext in sfx swd sam; do
      cmp -s "$data/wad.$ext" "$out/objects.$ext" || fail "${prefix}pellox-cli: objects.$ext is not $data/wad.$ext"
    done
  fi
  if run "${prefix}levelinfo" "$bin/${prefix}levelinfo" "$levels/base.tr2"; then
    grep -qi "tr2" "$tmp/run.log" || fail "${prefix}levelinfo does not name the version: $(head -n3 "$tmp/run.log")"
  fi
  [ "$windows" = ON ] || return 0
  "$write_settings" "$settings" "$tmp/trle" "one" "$levels/source.tr4" "$levels/base.tr2" "$out/window.tr2" || exit 1
  chown "$uid:$gid" "$settings"
  rm -f "$files/vosk.log"
  # A guard against a window left waiting for an answer, not a measure of speed.
  if run "${prefix}convert 0" timeout 120 "$bin/${prefix}convert" 0; then
    [ -s "$out/window.tr2" ] || fail "${prefix}convert 0 wrote no level"
    grep -q "Conversion done" "$files/vosk.log" 2>/dev/null || fail "${prefix}convert 0 left no log in $files"
  fi
}

# Installed: nothing in the install tree, everything in the user's folders.
new_user_folders installed
bin="$tmp/root/usr/bin"
before=$(listing "$tmp/root")
state="$home/.local/state/vosk"
mkdir -p "$home/.config/vosk" && chown -R "$uid:$gid" "$home/.config"
run_programs "$state" vosk- "$home/.config/vosk/settings.dat" "$tmp/root/usr/share/vosk"
[ "$(listing "$tmp/root")" = "$before" ] || fail "the installed programs changed their install tree: $(diff <(echo "$before") <(listing "$tmp/root"))"
[ "$(stat -c %U "$state")" = "$(id -un nobody)" ] || fail "$state is not the user's"

# Portable: the programs and their data files in a folder of the user's.
new_user_folders portable
bin="$tmp/portable/programs"
mkdir -p "$bin"
for p in convert-cli pellox-cli levelinfo; do cp "$build/bin/$p" "$bin/"; done
[ "$windows" = ON ] && cp "$build/bin/convert" "$bin/"
cp "$build/bin"/tr5ids.bin "$build/bin"/wad.sfx "$build/bin"/wad.swd "$build/bin"/wad.sam "$bin/"
chown -R "$uid:$gid" "$bin"
run_programs "$bin" "" "$bin/settings.dat" "$bin"
for folder in "$home/.local/state/vosk" "$home/.config/vosk"; do
  [ ! -e "$folder" ] || fail "the portable programs wrote into $folder: $(ls -A "$folder")"
done
[ "$failed" -eq 0 ] && echo "installed and portable programs ran as nobody"
exit $failed
