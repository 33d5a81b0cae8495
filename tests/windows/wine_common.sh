# Shared by the wine tests: a scratch folder with a wine prefix of its own (so that a test
# neither touches the user's prefix nor meets another test's wine server), the wine server
# stopped at the end, and the comparisons the tests make.
# Sourced after `windows` (the folder of the .exe files) and `linux` are set.
command -v wine >/dev/null || { echo "SKIP: wine is not installed (scripts/install-deps.sh installs it)"; exit 77; }
for program in convert-cli pellox-cli levelinfo; do
  [ -f "$windows/$program.exe" ] || { echo "SKIP: $windows/$program.exe was not built"; exit 77; }
done
tmp=$(mktemp -d)
export WINEPREFIX="$tmp/wineprefix" WINEDEBUG=-all
# Wine takes file names and arguments in the locale's character set.
export LC_ALL=C.UTF-8
trap 'wineserver -k 2>/dev/null; rm -rf "$tmp"' EXIT
# The first start sets the prefix up and talks about it; that start is not one of the runs compared.
wine cmd /c exit >/dev/null 2>&1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The Windows path of a file here, as a user there would write it: drive letter, backslashes.
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# Program output with what legitimately differs taken out: the times of day and the dates
# (the runs happen at different moments) and the carriage returns a Windows console adds.
normalised() { tr -d '\r' <"$1" | sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2}/DATE/g; s/[0-9]{2}:[0-9]{2}:[0-9]{2}/TIME/g'; }

# Compares two files that must be byte-identical.
same_bytes() {
  local what=$1 a=$2 b=$3
  if [ ! -f "$a" ] || [ ! -f "$b" ]; then fail "$what: $( [ -f "$a" ] || echo "no $a" ) $( [ -f "$b" ] || echo "no $b" )"
  elif ! cmp -s "$a" "$b"; then fail "$what: $a and $b differ ($(cmp "$a" "$b" 2>&1 | head -n1))"
  fi
}

# Compares two outputs of the programs after normalising them.
same_text() {
  local what=$1 a=$2 b=$3
  if ! diff <(normalised "$a") <(normalised "$b") >"$tmp/diff"; then
    fail "$what differs (< Linux, > Windows):"
    head -n 20 "$tmp/diff"
  fi
}
