#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a set time each: first the stored inputs of
# tests/fuzz (corpus and regressions), then new ones. New corpus entries and crash inputs go to
# build folders, never into tests/. Prints the executions of each target; fails when a target
# crashed or broke a property (the input is named in the output: add it to
# tests/fuzz/regressions/<target>/ once the fault is mended).
set -euo pipefail
build_dir=${1:-build/fuzz}
seconds=${2:-300}
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for program in "$build_dir"/tests/fuzz/fuzz_*; do
  [ -x "$program" ] || continue
  target=${program##*/fuzz_}
  corpus="$build_dir/fuzz-corpus/$target"
  artifacts="$build_dir/fuzz-artifacts/$target"
  log="$build_dir/fuzz-$target.log"
  mkdir -p "$corpus" "$artifacts"
  if "$program" "$corpus" "$root/tests/fuzz/corpus/$target" "$root/tests/fuzz/regressions/$target" \
      -max_total_time="$seconds" -rss_limit_mb=4096 -artifact_prefix="$artifacts/" -print_final_stats=1 \
      >"$log" 2>&1; then
    result=ok
  else
    result="FAILED (see $log)"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "fuzz $target: ${runs:-?} executions in ${seconds} s, $result"
done
exit $status
