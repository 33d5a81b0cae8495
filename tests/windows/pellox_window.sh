#!/usr/bin/env bash
# pellox.exe from the unpacked zip under wine, driven as a user does: started with a level (from
# a folder with a space and a non-ASCII letter) on its command line, its "Save" button clicked,
# the set's name typed into the "Save WAD" dialog. The set it writes is byte-identical to
# pellox-cli's on Linux.
# Usage: pellox_window.sh ZIP LINUX_BIN     (under tests/app/with_xvfb.sh)
set -uo pipefail
zip=$(realpath "$1"); linux=$(realpath "$2")
. "$(dirname "$0")/wine_windows.sh"

levels="$tmp/Niveaux é"
# Typed into the dialog: keys for letters outside ASCII do not reach wine's dialogs from xdotool.
out="$tmp/object sets"
mkdir -p "$levels" "$out" "$tmp/linux"
"$linux/levelgen" --version tr4 --seed 71 "$levels/city.tr4" >/dev/null || { echo "FAIL: levelgen"; exit 1; }
"$linux/pellox-cli" "$levels/city.tr4" "$tmp/linux/city.wad" >/dev/null 2>&1 || { echo "FAIL: pellox-cli"; exit 1; }

(cd "$tmp" && exec wine "$windows/pellox.exe" "$(windows_path "$levels/city.tr4")") >"$tmp/pellox.out" 2>&1 &
pid=$!
main=$(shown_window "PELLOX beta" 60) || { echo "FAIL: no window \"PELLOX beta\""; exit 1; }

# The toolbar's second button, "Save", in the window's top left corner, this far from it. A
# click while the level still loads is ignored, so it is clicked until the dialog opens.
save_x=60 save_y=26
dialog=
for _ in $(seq 60); do
  xdotool mousemove --window "$main" "$save_x" "$save_y" click 1
  dialog=$(shown_window "Save WAD" 1) && break
done
[ -n "$dialog" ] || { echo "FAIL: clicking \"Save\" opened no \"Save WAD\" dialog"; exit 1; }
xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 "$(windows_path "$out/city.wad")"
xdotool key Return

# The set is written on the window's worker thread: its files are compared until they match.
for _ in $(seq 120); do
  same=yes
  for ext in wad was sfx swd sam; do cmp -s "$tmp/linux/city.$ext" "$out/city.$ext" || same=no; done
  [ "$same" = yes ] && break
  sleep 0.5
done
for ext in wad was sfx swd sam; do same_bytes "the window's city.$ext" "$tmp/linux/city.$ext" "$out/city.$ext"; done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ "$failed" = 0 ] && echo "pellox.exe's \"Save\" wrote the set pellox-cli writes"
exit $failed
