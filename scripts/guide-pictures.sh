#!/usr/bin/env bash
# Draws every picture of the guide and the reference pages again, into docs/pictures/, with the
# project's own programs from generated levels: levelinfo --render for the levels, pellox-cli
# --preview for an object, and window-pictures for the two windows (on Qt's offscreen platform,
# so no display is needed). Run after a build: scripts/guide-pictures.sh [BUILD-FOLDER]
set -euo pipefail
build=${1:-build}
bin="$build/bin"
tools="$build/tools-bin"
out="$(cd "$(dirname "$0")/.." && pwd)/docs/pictures"
for program in "$bin/levelgen" "$bin/levelinfo" "$bin/convert-cli" "$bin/pellox-cli" "$tools/window-pictures"; do
  [ -x "$program" ] || { echo "guide-pictures: $program is missing; build first (make build)" >&2; exit 1; }
done
bin=$(cd "$bin" && pwd)
tools=$(cd "$tools" && pwd)
mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/levels.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
export QT_QPA_PLATFORM=offscreen

# The levels of the guide's examples: a level from the editor, and base levels of two games.
"$bin/levelgen" --version tr4 --seed 12 --rooms 4 --pages 2 castle.tr4
"$bin/levelgen" --version tr2 --seed 3 --rooms 4 --pages 2 WALL.TR2
"$bin/levelgen" --version tr3 --seed 5 --rooms 4 --pages 2 JUNGLE.TR2

# Before and after: the source and its TR2 conversion, seen the same way.
"$bin/convert-cli" castle.tr4 WALL.TR2 castle.tr2 --work-dir "$work" > /dev/null
"$bin/levelinfo" castle.tr4 --render "$out/level-tr4.png" --size 400x300 > /dev/null
"$bin/levelinfo" castle.tr2 --render "$out/level-tr2.png" --size 400x300 > /dev/null

# One moveable as the extractor's preview pane draws it.
"$bin/levelgen" --version tr4 --seed 12 sample12.tr4
"$bin/pellox-cli" sample12.tr4 --preview 338 "$out/preview.png" --size 320x240 --yaw 30 --pitch 25 > /dev/null

# The level compiler after "Build all" over the castle for TR2 and for TR3.
"$tools/window-pictures" convert "$work/convert" "$out/convert.png" \
  "Castle (TR2)" "$work/castle.tr4" "$work/WALL.TR2" "$work/castle.tr2" \
  "Castle (TR3)" "$work/castle.tr4" "$work/JUNGLE.TR2" "$work/castle-tr3.tr2"

# The extractor with the TR2 base loaded and one of its objects in the preview, a TR2 object
# whose slot TR5 names otherwise (the tree shows both names).
mkdir -p pellox
"$tools/window-pictures" pellox "$bin" "$work/pellox" "$work/WALL.TR2" "QUEST1_ITEM (TR5: KEY_ITEM1_COMBO2)" "$out/pellox.png"

ls -l "$out"
