#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS seconds, all at once, each on its seed
# corpus, the corpus it grew in earlier runs and its kept regression inputs (fuzz/regressions).
# Fails when a target finds a crash; the input is left in BUILD/fuzz-artifacts.
#   scripts/fuzz.sh BUILD SECONDS
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
seconds=${2:?seconds}

# Largest input per target: the generated levels and sets are a few hundred kilobytes.
declare -A max_len=([walker]=262144 [extractor]=262144 [compiler_source]=65536 [compiler_base]=262144
                    [wad_reader]=450000 [settings]=16384 [tr4_reader]=65536 [level_scene]=262144
                    [object_preview]=262144)
targets=(walker extractor compiler_source compiler_base wad_reader settings tr4_reader level_scene object_preview)

mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/fuzz-corpus/$t"
  dirs=("$build/fuzz-corpus/$t" "$build/seeds/$t")
  [ -d "fuzz/regressions/$t" ] && dirs+=("fuzz/regressions/$t")
  "$build/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=1536 -malloc_limit_mb=1024 \
      -max_len="${max_len[$t]}" -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$t-" \
      "${dirs[@]}" > "$build/fuzz-logs/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if ! wait "${pids[$i]}"; then
    status=1
    echo "== $t: FAILED (log: $build/fuzz-logs/$t.log)"
    grep -E "ERROR|SUMMARY|Test unit written" "$build/fuzz-logs/$t.log" | head -20
    continue
  fi
  echo "== $t: $(grep -E '^Done [0-9]+ runs' "$build/fuzz-logs/$t.log")"
done
exit $status
