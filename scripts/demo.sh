#!/usr/bin/env bash
# Generates one sample level of each version, shows what is inside each, and, when the
# level compiler is built, converts a TR4 sample with a TR3 base.
set -euo pipefail
build=${1:-build}
bin="$build/bin"
out="$build/demo"
mkdir -p "$out"

for v in tr1 tub tr2 tr3 tr4 tr5; do
  case $v in
    tr1) ext=phd ;; tub) ext=tub ;; tr2|tr3) ext=tr2 ;; tr4) ext=tr4 ;; tr5) ext=trc ;;
  esac
  file="$out/sample_$v.$ext"
  "$bin/levelgen" --version "$v" --seed 7 --rooms 3 --pages 2 "$file"
  echo
  echo "=== $file"
  "$bin/levelinfo" "$file"
done

if [ -x "$bin/convert-cli" ]; then
  echo
  echo "=== Converting $out/sample_tr4.tr4 with base $out/sample_tr3.tr2"
  "$bin/convert-cli" "$out/sample_tr4.tr4" "$out/sample_tr3.tr2" "$out/converted.tr2" --work-dir "$out"
  echo
  echo "=== $out/converted.tr2"
  "$bin/levelinfo" "$out/converted.tr2"
fi
