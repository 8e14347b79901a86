#!/usr/bin/env bash
# Runs every benchmark program of a build folder and prints medians of repeated runs.
set -euo pipefail
build_dir=${1:-build/release}
shopt -s nullglob
status=0
for bench in "$build_dir"/bench/*/bench_*; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_display_aggregates_only=true --benchmark_filter="${BENCH_FILTER:-.}" || status=1
done
exit $status
