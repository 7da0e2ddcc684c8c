#!/bin/bash
# Real-time factors of two builds of the bundle side by side: keltor_bench_bundle's
# real-time benchmarks run on each bundle in turn, several rounds interleaved, and the best
# round of each is kept (the machine's other load only ever slows a round down).
#
# Usage: bench/bundle/compare.sh BENCH_BINARY BEFORE_BUNDLE AFTER_BUNDLE [FILTER] [ROUNDS]
#   e.g. bench/bundle/compare.sh build/bench/keltor_bench_bundle /work/before/Keltor.vst3 build/Keltor.vst3
# FILTER: a benchmark regex (default: every realTime case); ROUNDS: default 5.
# KELTOR_BENCH_CPU=N runs every round on CPU N (taskset), which steadies the figures on a
# machine with other work.
set -eu
bench=$1
before=$2
after=$3
filter=${4:-^realTime/}
rounds=${5:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin=()
if [ -n "${KELTOR_BENCH_CPU:-}" ]; then
    pin=(taskset -c "$KELTOR_BENCH_CPU")
fi

for round in $(seq "$rounds"); do
    for side in before after; do
        bundle=$before
        [ "$side" = after ] && bundle=$after
        "${pin[@]}" "$bench" --bundle="$bundle" --benchmark_filter="$filter" --benchmark_min_time=0.5 2>/dev/null |
            awk -v side="$side" '/realtime=/ { for (i = 1; i <= NF; ++i) if ($i ~ /^realtime=/) { split($i, v, "="); print side, $1, v[2] + 0 } }' \
            >>"$work/runs.txt"
    done
done

awk '
    { key = $2; if (!(key in order)) { order[key] = ++n; names[n] = key }
      if ($3 > best[$1, key]) best[$1, key] = $3 }
    END {
        printf "%-32s %12s %12s %8s\n", "benchmark (x real time, best)", "before", "after", "ratio"
        for (i = 1; i <= n; ++i) {
            k = names[i]
            printf "%-32s %12.1f %12.1f %8.2f\n", k, best["before", k], best["after", k], best["after", k] / best["before", k]
        }
    }' "$work/runs.txt"
