#!/bin/sh
# Runs one fuzz target for a bounded time: run.sh PROGRAM SEEDS WORK SECONDS.
# New inputs go to WORK (in the build folder), never into the seed corpus.
# Exit 77 (skipped) when the program could not be built here.
prog=$1 seeds=$2 work=$3 seconds=$4
if [ ! -x "$prog" ]; then
  echo "skipped: $(basename "$prog") is not built (clang++ with libFuzzer is missing)"
  exit 77
fi
mkdir -p "$work/corpus" "$work/artifacts"
[ -d "$seeds" ] || seeds=
export UBSAN_OPTIONS=print_stacktrace=1
# A fixed seed: every run explores the same inputs, so a test never fails by
# chance on one machine and passes on another.
exec "$prog" -seed=1 -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" ${seeds:+"$seeds"}
