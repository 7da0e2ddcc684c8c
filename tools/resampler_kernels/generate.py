#!/usr/bin/env python3
"""Designs the resampler FIR kernels and writes them as C++ source.

Seven stages: interpolation by 2, 4, 8 (stages 0-2) and decimation/interpolation by 16, 8,
4, 2 (stages 3-6), each as a linear-phase and a minimum-phase kernel. Frequencies below
are fractions of the Nyquist frequency of the lower of the two rates (nu); a kernel of
factor L sees nu at the angle nu*pi/L of its own rate.

Linear-phase kernels are symmetric about tap P/2 - 1 with the last tap 0. They are
designed as weighted Chebyshev approximations (Lawson's iteratively reweighted least
squares) with linear equality constraints: the tap sum, the response at the transition
points and, where a kernel's taps are fixed, those taps. The pass-band tolerance is
tightened until the stop band just touches its envelope, so the pass band is as flat as
that envelope allows.

Minimum-phase kernels start from the minimum-phase factor of their linear-phase kernel
(cepstral method). The decimation kernels use it as it is. The interpolation kernels are
refitted in the complex plane (again by Lawson) to that response scaled to their tap sum,
with fixed leading taps where given and, where the plain factor peaks one tap late, with
the target advanced by a fraction of a sample.

Everything is deterministic: fixed grids, fixed iteration counts, no random numbers and
no discrete search other than the ordered list of advances. Run with --check FILE to
compare a regenerated set with a committed one.

Needs Python 3 with NumPy (Debian: python3-numpy).
"""
import argparse
import sys
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import table_source  # tools/table_source.py, shared with the other table generator

STAGE_TAPS = [64, 128, 256, 512, 256, 128, 64]
STAGE_FACTOR = [2, 4, 8, 16, 8, 4, 2]
MIN_PHASE_PEAK = [2, 5, 10, 38, 19, 9, 4]

INTERP_SUM_LINEAR = 0.995421
INTERP_SUM_MINIMUM = 1.005
DECIM_SUM = 0.997673

# Taps fixed in advance: linear phase as offsets from the centre tap.
FIXED_LINEAR = {
    0: [0.471789183, 0.31296669, 0.03266759, -0.098941339, -0.03163484,
        0.052969822, 0.029611705, -0.031724789, -0.027282088],
    6: [0.48397787, 0.316641813, 0.015714503],
}
FIXED_MINIMUM_LEADING = {
    0: [0.092992813, 0.273409509, 0.412232898, 0.336612169, 0.066341534,
        -0.15527641, -0.132777246, 0.041312614],
}

GRID_DENSITY = 8
LAWSON_ITERATIONS = 60
TOLERANCE_STEPS = 14
CEPSTRUM_SIZE = 1 << 17
MAGNITUDE_FLOOR = 1e-9
MAGNITUDE_ROUNDS = 20
TRANSITION_SHIFT = 0.0005
ADVANCES = [0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0]


def db(x):
    return 20.0 * np.log10(np.abs(x))


def level(dbValue, sumValue):
    """Amplitude halfway (in dB) between dbValue relative to the DC gain and absolute."""
    return 10.0 ** ((dbValue + 0.5 * db(sumValue)) / 20.0)


def cosineBasis(halfLength, factor, nus):
    angles = np.asarray(nus, dtype=float) * np.pi / factor
    basis = 2.0 * np.cos(np.outer(angles, np.arange(halfLength)))
    basis[:, 0] = 1.0
    return basis


class Envelope:
    """Piecewise-constant stop-band limit: a list of (start nu, level in dB)."""

    def __init__(self, pieces):
        self.pieces = pieces
        self.start = pieces[0][0]

    def __call__(self, nus):
        out = np.zeros_like(nus)
        for start, dbValue in self.pieces:
            out = np.where(nus >= start, 10.0 ** (dbValue / 20.0), out)
        return out


def linearPhase(taps, factor, tapSum, points, envelope, fixed):
    """Half of a symmetric kernel (centre tap first), Chebyshev-optimal under constraints."""
    half = taps // 2
    passEdge = 0.8
    nus = np.concatenate([np.linspace(0.0, passEdge, GRID_DENSITY * half // factor + 1),
                          np.linspace(envelope.start, factor, GRID_DENSITY * half + 1)])
    basis = cosineBasis(half, factor, nus)
    inPass = nus <= passEdge
    desired = np.where(inPass, tapSum, 0.0)
    stopLimit = envelope(nus)

    rows = [cosineBasis(half, factor, [0.0])[0]]
    values = [tapSum]
    for nu, amplitude in points:
        rows.append(cosineBasis(half, factor, [nu])[0])
        values.append(amplitude)
    for offset, value in enumerate(fixed):
        row = np.zeros(half)
        row[offset] = 1.0
        rows.append(row)
        values.append(value)
    constraints = np.array(rows)
    constraintValues = np.array(values)
    nc = len(values)

    # c_m = sum_i w_i cos(m w_i) gives the normal matrix of the cosine basis in O(grid * taps).
    angles = nus * np.pi / factor
    cosines = np.cos(np.outer(np.arange(2 * half), angles))
    scale = np.full(half, 2.0)
    scale[0] = 1.0
    j = np.arange(half)[:, None]
    k = np.arange(half)[None, :]

    def design(passTolerance):
        tolerance = np.where(inPass, passTolerance, stopLimit)
        weights = 1.0 / tolerance ** 2
        weights = weights / weights.sum()
        coefficients = None
        worst = 0.0
        for _ in range(LAWSON_ITERATIONS):
            c = cosines @ weights
            normal = 0.5 * (c[np.abs(j - k)] + c[j + k]) * np.outer(scale, scale)
            rhs = basis.T @ (weights * desired)
            system = np.block([[normal, constraints.T], [constraints, np.zeros((nc, nc))]])
            coefficients = np.linalg.solve(system, np.concatenate([rhs, constraintValues]))[:half]
            ratio = np.abs(basis @ coefficients - desired) / tolerance
            worst = ratio.max()
            weights = weights * ratio
            weights = weights / weights.sum()
        return coefficients, worst

    # Bisection on the logarithm of the pass-band tolerance: the smallest one for which the
    # weighted error stays within every limit.
    low, high = np.log(1e-6), np.log(1e-1)
    for _ in range(TOLERANCE_STEPS):
        middle = 0.5 * (low + high)
        if design(np.exp(middle))[1] > 1.0:
            low = middle
        else:
            high = middle
    return design(np.exp(high))[0]


def symmetricKernel(half):
    return np.concatenate([half[:0:-1], half, [0.0]])


def minimumPhaseResponse(kernel):
    """Spectrum (CEPSTRUM_SIZE bins) and impulse response of the minimum-phase factor."""
    spectrum = np.fft.fft(kernel, CEPSTRUM_SIZE)
    magnitude = np.maximum(np.abs(spectrum), MAGNITUDE_FLOOR)
    cepstrum = np.fft.ifft(np.log(magnitude)).real
    fold = np.zeros(CEPSTRUM_SIZE)
    fold[0] = 1.0
    fold[1:CEPSTRUM_SIZE // 2] = 2.0
    fold[CEPSTRUM_SIZE // 2] = 1.0
    minimumSpectrum = np.exp(np.fft.fft(cepstrum * fold))
    return minimumSpectrum, np.fft.ifft(minimumSpectrum).real


def complexFit(taps, factor, target, tapSum, leading, envelope, passDb, transitionTolerance, pins):
    """Causal taps whose response follows target(nu) below the stop band (Lawson), equal
    to it at the pinned frequencies."""
    nus = np.concatenate([np.linspace(0.0, envelope.start, int(GRID_DENSITY * taps * 1.25) // factor + 1)[:-1],
                          np.linspace(envelope.start, factor, GRID_DENSITY * taps // 2 + 1)])
    angles = nus * np.pi / factor
    below = nus < envelope.start
    desired = np.where(below, target(nus), 0.0)
    passTolerance = tapSum * (10.0 ** (passDb / 20.0) - 1.0)
    tolerance = np.where(nus <= 0.8, passTolerance, np.where(below, transitionTolerance, envelope(nus)))
    transform = np.exp(-1j * np.outer(angles, np.arange(taps)))
    rows = [np.ones(taps)]
    values = [tapSum]
    for index, value in enumerate(leading):
        row = np.zeros(taps)
        row[index] = 1.0
        rows.append(row)
        values.append(value)
    pinned = target(np.array(pins))
    for nu, value in zip(pins, pinned):
        phasor = np.exp(-1j * nu * np.pi / factor * np.arange(taps))
        rows.extend([phasor.real, phasor.imag])
        values.extend([value.real, value.imag])
    constraints = np.array(rows)
    constraintValues = np.array(values)
    nc = len(values)
    cosines = np.cos(np.outer(np.arange(taps), angles))
    lags = np.abs(np.arange(taps)[:, None] - np.arange(taps)[None, :])
    weights = 1.0 / tolerance ** 2
    weights = weights / weights.sum()
    result = None
    for _ in range(2 * LAWSON_ITERATIONS):
        normal = (cosines @ weights)[lags]
        rhs = np.real(transform.conj().T @ (weights * desired))
        system = np.block([[normal, constraints.T], [constraints, np.zeros((nc, nc))]])
        result = np.linalg.solve(system, np.concatenate([rhs, constraintValues]))[:taps]
        ratio = np.abs(transform @ result - desired) / tolerance
        weights = weights * ratio
        weights = weights / weights.sum()
    return result


def interpolatedResponse(spectrum, factor, advance, gain):
    size = len(spectrum)

    def response(nus):
        angles = nus * np.pi / factor
        position = angles / (2.0 * np.pi) * size
        index = np.floor(position).astype(int)
        fraction = position - index
        value = spectrum[index % size] * (1.0 - fraction) + spectrum[(index + 1) % size] * fraction
        return value * np.exp(1j * advance * angles) * gain

    return response


def phaseOf(taps, factor, magnitude):
    def response(nus):
        angles = nus * np.pi / factor
        fitted = np.exp(-1j * np.outer(angles, np.arange(len(taps)))) @ taps
        return np.abs(magnitude(nus)) * np.exp(1j * np.angle(fitted))

    return response


def designInterpolation(stage):
    taps, factor = STAGE_TAPS[stage], STAGE_FACTOR[stage]
    pins = [0.9347, 0.888]
    points = [(pins[0], level(-6.0, INTERP_SUM_LINEAR)), (pins[1], level(-1.0, INTERP_SUM_LINEAR))]
    half = linearPhase(taps, factor, INTERP_SUM_LINEAR, points,
                       Envelope([(1.0, -33.5), (1.2, -37.5)]), FIXED_LINEAR.get(stage, []))
    linear = symmetricKernel(half)
    spectrum, _ = minimumPhaseResponse(linear)
    gain = INTERP_SUM_MINIMUM / INTERP_SUM_LINEAR
    leading = FIXED_MINIMUM_LEADING.get(stage, [])
    stopBand = Envelope([(1.0, -31.0), (1.2, -38.0)])
    minimum = None
    if leading:
        # Fixed leading taps: fit the magnitude only, taking the phase of each round's fit
        # as the next round's target phase. The target's transition sits 0.05 % lower,
        # which the fixed taps pull back up.
        response = interpolatedResponse(spectrum, factor, 0.0, gain)

        def magnitude(nus):
            return response(nus * (1.0 + TRANSITION_SHIFT))

        target = magnitude
        for _ in range(MAGNITUDE_ROUNDS):
            minimum = complexFit(taps, factor, target, INTERP_SUM_MINIMUM, leading, stopBand, 0.1, 0.005, [])
            target = phaseOf(minimum, factor, magnitude)
        return minimum, linear
    for advance in ADVANCES:
        minimum = complexFit(taps, factor, interpolatedResponse(spectrum, factor, advance, gain),
                             INTERP_SUM_MINIMUM, leading, stopBand, 0.1, 0.01, pins)
        if int(np.argmax(np.abs(minimum))) <= MIN_PHASE_PEAK[stage]:
            break
    return minimum, linear


def designDecimation(stage):
    taps, factor = STAGE_TAPS[stage], STAGE_FACTOR[stage]
    points = [(0.9, level(-1.0, DECIM_SUM)), (0.936, level(-3.0, DECIM_SUM)),
              (1.0, level(-10.9, DECIM_SUM)), (1.1, level(-40.0, DECIM_SUM))]
    half = linearPhase(taps, factor, DECIM_SUM, points, Envelope([(1.2, -78.0), (1.3, -84.0)]),
                       FIXED_LINEAR.get(stage, []))
    linear = symmetricKernel(half)
    _, response = minimumPhaseResponse(linear)
    return response[:taps], linear


def packedSpectrum(taps):
    """DFT (e^-j) of the taps zero-padded to 2P: X[0], X[N/2], Re X[1], Im X[1], ..."""
    size = 2 * len(taps)
    bins = np.fft.rfft(taps, size)
    packed = np.empty(size)
    packed[0] = bins[0].real
    packed[1] = bins[size // 2].real
    packed[2::2] = bins[1:size // 2].real
    packed[3::2] = bins[1:size // 2].imag
    return packed


def designAll():
    values = []
    kernels = []
    for stage in range(7):
        minimum, linear = designInterpolation(stage) if stage < 3 else designDecimation(stage)
        for fixedIndex, value in enumerate(FIXED_MINIMUM_LEADING.get(stage, [])):
            minimum[fixedIndex] = value
        centre = STAGE_TAPS[stage] // 2 - 1
        for offset, value in enumerate(FIXED_LINEAR.get(stage, [])):
            linear[centre + offset] = value
            linear[centre - offset] = value
        kernels.append((minimum, linear))
        for table in (packedSpectrum(minimum), minimum, packedSpectrum(linear), linear):
            values.extend(float(v) for v in table)
    return values, kernels


HEADER = """// Generated by tools/resampler_kernels/generate.py; do not edit. Re-run the generator
// to change the kernels (a test checks that it reproduces this file).
//
// For each stage 0 to 6: minimum-phase spectrum (2P values), minimum-phase taps (P),
// linear-phase spectrum (2P), linear-phase taps (P). A spectrum is the DFT (e^-j) of its
// taps zero-padded to 2P, packed as X[0], X[N/2], Re X[1], Im X[1], ...
#include "dsp/stages/ResamplerFirTables.h"

#include "dsp/core/DualPrecisionTable.h"

#include <array>
#include <cstddef>

namespace keltor {

namespace {

constexpr std::array<double, kResamplerFirTableValues> doubleTables{
"""

FOOTER = """};

constexpr std::array<float, kResamplerFirTableValues> floatTables = roundedToFloat(doubleTables);

template <typename T>
const T* tableData() noexcept
{
    return precisionData<T>(doubleTables, floatTables);
}

} // namespace

template <typename T>
ResamplerKernelPair<T> resamplerFirTables(int32_t stage) noexcept
{
    const T* data = tableData<T>();
    std::size_t offset = 0;
    for (int32_t s = 0; s < stage; ++s) {
        offset += 6 * static_cast<std::size_t>(kResamplerStageTaps[static_cast<std::size_t>(s)]);
    }
    const std::size_t taps = static_cast<std::size_t>(kResamplerStageTaps[static_cast<std::size_t>(stage)]);
    ResamplerKernelPair<T> pair{};
    pair.taps = static_cast<int32_t>(taps);
    pair.minimumSpectrum = data + offset;
    pair.minimumTaps = data + offset + 2 * taps;
    pair.linearSpectrum = data + offset + 3 * taps;
    pair.linearTaps = data + offset + 5 * taps;
    return pair;
}

template ResamplerKernelPair<float> resamplerFirTables<float>(int32_t) noexcept;
template ResamplerKernelPair<double> resamplerFirTables<double>(int32_t) noexcept;

} // namespace keltor
"""



def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    table_source.addArguments(parser)
    args = parser.parse_args()
    values, _ = designAll()
    return table_source.writeOrCheck(args, table_source.render(HEADER, values, FOOTER), values)


if __name__ == "__main__":
    sys.exit(main())
