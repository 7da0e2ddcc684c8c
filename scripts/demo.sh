#!/usr/bin/env bash
# Sets up, builds the bundle and renders a short built-in plucked-string phrase
# through it (default settings) in the bundled test host; prints where the WAV
# file is and its peak and RMS level. Builds neither tests nor benchmarks (scripts/test.sh
# turns them back on in the same build folder).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh -DKELTOR_BUILD_HOST=ON -DKELTOR_BUILD_TESTS=OFF -DKELTOR_BUILD_BENCH=OFF
build_dir="${KELTOR_BUILD_DIR:-build}"
"$build_dir/host/keltor-host" demo "$build_dir/Keltor.vst3" "$build_dir/keltor-demo.wav"
