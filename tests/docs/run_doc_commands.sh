#!/usr/bin/env bash
# Keeps the documentation true: runs every command line the given Markdown pages show in their
# ```console blocks, and checks the options of the usage lines in their plain ``` blocks.
#
#   run_doc_commands.sh BIN-FOLDER PAGE.md|FOLDER...   (a folder: every .md page in it)
#
# Each page runs in a scratch folder of its own, its blocks in page order (a later block may use
# what an earlier one wrote), after the hidden "<!-- setup: ... -->" commands above them. The
# programs are a copy of BIN-FOLDER under the names the pages use: as installed (vosk-convert-cli)
# and as built (convert-cli, also as build/bin/convert-cli). A command fails the test when it ends
# with a non-zero status (unless the block's next command is "echo $?", which then shows it) or
# when its output lacks a line the block quotes after it (quoted lines are looked for in order,
# each as part of an output line).
set -uo pipefail
bin=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Installed name of each program built into bin/ (packaging installs them with the prefix).
declare -A installed=([convert]=vosk-convert [convert-cli]=vosk-convert-cli [pellox]=vosk-pellox
                      [pellox-cli]=vosk-pellox-cli [levelinfo]=vosk-levelinfo)
mkdir -p "$scratch/bin" "$scratch/home"
for f in "$bin"/*; do
  [ -f "$f" ] && cp "$f" "$scratch/bin/"
done
for built in "${!installed[@]}"; do
  [ -e "$scratch/bin/$built" ] && ln -s "$built" "$scratch/bin/${installed[$built]}"
done
export PATH="$scratch/bin:$PATH" HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/config"
export XDG_STATE_HOME="$scratch/home/state" XDG_CACHE_HOME="$scratch/home/cache"

failures=0
commands=0
usages=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The options a usage line names must be ones its program answers in --help.
check_usage() {
  local page=$1 line=$2 text=$3
  local program=${text%% *}
  program=${program#build/bin/}
  case $program in
    vosk-convert-cli|vosk-pellox-cli|vosk-levelinfo|vosk-convert|vosk-pellox|convert-cli|pellox-cli|levelinfo|levelgen|convert|pellox) ;;
    *) return ;;
  esac
  local help
  help=$("$program" --help 2>&1)
  usages=$((usages + 1))
  local option
  for option in $(grep -oE -- '--[a-z][a-z0-9-]*' <<< "$text"); do
    grep -qF -- "$option" <<< "$help" || fail "$page:$line: $program --help does not know $option"
  done
}

# Runs one console block: its commands in one shell, so that "echo $?" sees the status of the
# command before it; each command's output goes to a file of its own.
run_block() {
  local page=$1 dir=$2
  local n=${#block_commands[@]}
  [ "$n" -eq 0 ] && return
  local script="$scratch/block.sh" i
  : > "$script"
  for ((i = 0; i < n; i++)); do
    printf '{ %s\n} > %q 2>&1 < /dev/null; s=$?; echo $s > %q; (exit $s)\n' \
      "${block_commands[$i]}" "$scratch/out.$i" "$scratch/status.$i" >> "$script"
  done
  (cd "$dir" && bash "$script") > /dev/null 2>&1
  for ((i = 0; i < n; i++)); do
    commands=$((commands + 1))
    local where="$page:${block_lines[$i]}" status
    status=$(cat "$scratch/status.$i" 2>/dev/null || echo missing)
    local next=""
    [ $((i + 1)) -lt "$n" ] && next=${block_commands[$((i + 1))]}
    if [ "$status" != 0 ] && [ "$next" != 'echo $?' ]; then
      fail "$where: \"${block_commands[$i]}\" ended with status $status"
      sed 's/^/    /' "$scratch/out.$i"
      continue
    fi
    # The quoted lines, in order; a shown status must be the whole line.
    local from=1 expected found whole=""
    [ "${block_commands[$i]}" = 'echo $?' ] && whole=-x
    while IFS= read -r expected; do
      [ -z "$expected" ] && continue
      found=$(tail -n "+$from" "$scratch/out.$i" | grep -nF $whole -m 1 -- "$expected" | cut -d: -f1)
      if [ -z "$found" ]; then
        fail "$where: the output of \"${block_commands[$i]}\" lacks (after what came before it): $expected"
        sed 's/^/    /' "$scratch/out.$i"
        break
      fi
      from=$((from + found))
    done <<< "${block_expected[$i]}"
  done
}

list=()
for arg in "$@"; do
  if [ -d "$arg" ]; then list+=("$arg"/*.md); else list+=("$arg"); fi
done
pages=0
for page in "${list[@]}"; do
  pages=$((pages + 1))
  name=$(basename "$page" .md)
  dir="$scratch/pages/$name"
  mkdir -p "$dir/build"
  ln -s "$scratch/bin" "$dir/build/bin"
  block_commands=()
  block_lines=()
  block_expected=()
  while IFS=$'\t' read -r kind line text; do
    case $kind in
      setup)
        (cd "$dir" && bash -c "$text") > "$scratch/setup.out" 2>&1 \
          || { fail "$page:$line: setup \"$text\" failed"; sed 's/^/    /' "$scratch/setup.out"; } ;;
      run)
        block_commands+=("$text")
        block_lines+=("$line")
        block_expected+=("") ;;
      expect)
        if [ ${#block_commands[@]} -eq 0 ]; then
          fail "$page:$line: output quoted before any command"
        else
          last=$((${#block_commands[@]} - 1))
          block_expected[$last]+="$text"$'\n'
        fi ;;
      end)
        run_block "$page" "$dir"
        block_commands=()
        block_lines=()
        block_expected=() ;;
      usage)
        check_usage "$page" "$line" "$text" ;;
    esac
  done < <(awk -f "$here/doc_steps.awk" "$page")
done

echo "$pages pages: $commands commands run, $usages usage lines checked, $failures failures"
# A page set that shows no command would pass without testing anything.
[ "$commands" -gt 0 ] || { echo "FAIL: no command found in the pages"; exit 1; }
[ "$failures" -eq 0 ]
