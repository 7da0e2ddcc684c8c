#!/usr/bin/env bash
# Installs every Debian package that building, testing and the tools need.
# Idempotent: does nothing when all are present. Needs root (or sudo).
set -euo pipefail

packages=(
    build-essential cmake pkg-config binutils
    juce-modules-source-data      # VST 3 SDK sources (format_types/VST3_SDK)
    libgtest-dev libgmock-dev     # tests
    libbenchmark-dev              # bench/
    linux-perf                    # bench/bundle/stage-split.sh
    libfftw3-dev                  # real FFT
    libsndfile1-dev               # WAV reading and writing in the test host
    locales                       # a test builds a comma-decimal locale to check C-locale texts
    ngspice                       # analogue reference for the network designers
    python3 python3-numpy         # resampler kernel generator (re-run by a test)
    python3-sympy                 # post-phase-inverter derivation (re-run by a test)
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all packages present"
    exit 0
fi

run_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
echo "setup: installing ${missing[*]}"
run_as_root apt-get update -q
run_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
