# Shared by the tests of the windows for Windows, run on an X server of their own
# (tests/app/with_xvfb.sh): the zip unpacked into a folder with a space and a non-ASCII letter,
# as a user might put it; skipped, saying why, when the zip was built without the windows; a
# private wine prefix (wine_common.sh) that starts without offering to install Mono or Gecko;
# and waiting for a window by its caption, with the window-listing tool of the Linux window tests.
# Sourced after `zip` and `linux` are set; sets `windows`, the unpacked programs' folder.
[ -f "$zip" ] || { echo "SKIP: $zip was not built"; exit 77; }
listing=$(unzip -Z1 "$zip")
if ! grep -q '/convert\.exe$' <<<"$listing" || ! grep -q '/pellox\.exe$' <<<"$listing"; then
  echo "SKIP: the zip holds no windows: $(cat "$(dirname "$zip")/windows-left-out.txt" 2>/dev/null ||
    echo "convert.exe or pellox.exe was not built")"
  exit 77
fi
command -v xdotool >/dev/null || { echo "SKIP: xdotool is not installed (scripts/install-deps.sh installs it)"; exit 77; }
unpacked=$(mktemp -d)
unzip -q "$zip" -d "$unpacked" || { echo "FAIL: $zip does not unpack"; exit 1; }
windows="$unpacked/Programmes ü/vosk"
mkdir -p "$(dirname "$windows")" && mv "$unpacked/$(basename "$zip" .zip)" "$windows"
export WINEDLLOVERRIDES="mscoree,mshtml="
. "$(dirname "${BASH_SOURCE[0]}")/wine_common.sh"
trap 'wineserver -k 2>/dev/null; rm -rf "$tmp" "$unpacked"' EXIT

# The id of a shown window captioned exactly CAPTION, waited for up to SECONDS; nothing (and
# status 1) when none appeared.
shown_window() {
  local caption=$1 seconds=$2 id
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name "^${caption}\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
