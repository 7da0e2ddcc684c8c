#!/bin/sh
# Splits the CPU time of the plug-in's default chain among its stages: perf samples
# keltor_bench_bundle's real-time benchmark (one block size and host rate) with call
# graphs, and each stage's share is the inclusive share of its entry point, relative to
# the processor's block processing.
#
# Usage: bench/bundle/stage-split.sh BENCH_BINARY [BUNDLE] [BLOCK] [RATE]
#   e.g. bench/bundle/stage-split.sh build/bench/keltor_bench_bundle /work/baseline/build/Keltor.vst3 256 48000
# Needs perf (Debian package linux-perf) and a bundle built with its symbols (the Release build).
set -eu
bench=$1
bundle=${2:-}
block=${3:-256}
rate=${4:-48000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

perf record -q -o "$work/perf.data" -F 1999 --call-graph dwarf,32768 -- \
    "$bench" ${bundle:+--bundle="$bundle"} --benchmark_filter="^realTime/block:$block/rate:$rate\$" \
    --benchmark_min_time=4 >"$work/bench.txt" 2>&1
perf report -i "$work/perf.data" --children --sort symbol --stdio -g none 2>/dev/null >"$work/report.txt"

grep realTime "$work/bench.txt" || true
awk -v block="$block" -v rate="$rate" '
    # The inclusive share of the function named exactly `name` (perf prints it without arguments).
    function share(name,    i, f) {
        for (i = 1; i <= n; ++i) {
            if (index(lines[i], "] " name " ") > 0) {
                split(lines[i], f, " ")
                sub("%", "", f[1])
                return f[1] + 0
            }
        }
        return 0
    }
    /%/ { lines[++n] = $0 }
    END {
        total = share("Steinberg::Vst::Processor::processBlock<float>")
        if (total == 0) { print "no samples of the processor found"; exit 1 }
        printf "stage split of the default chain, %d-sample blocks at %d Hz (share of process()):\n", block, rate
        count = split("C1987X<float>::processMain|Resampler<float>::processBlock|CabinetSimulator<float>::process|RoomAmbience<float>::processStereo|StereoSpread<float>::process|NoiseGateStage<float>::process|C1987X<float>::processPost|C1987X<float>::processPre|CDSP<float>::processInput|CDSP<float>::runHostRateFilters|ChangeFade<float>::run", names, "|")
        split("amplifier circuit (main rate)|resamplers (up, down, output)|cabinet|room ambience|stereo spread|noise gate|post stage (shelves, output gain)|pre stage (Boost)|input stage|host-rate filters|change fade", labels, "|")
        listed = 0
        for (k = 1; k <= count; ++k) {
            part = share("keltor::" names[k])
            listed += part
            printf "  %-36s %6.1f%%\n", labels[k], 100 * part / total
        }
        printf "  %-36s %6.1f%%\n", "everything else (block handling)", 100 * (total - listed) / total
    }' "$work/report.txt"
