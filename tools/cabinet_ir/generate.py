#!/usr/bin/env python3
"""Designs the cabinet's built-in impulse responses and writes them as C++ source.

The cabinet runs its impulse response as two bands that are summed: a full-rate FIR of
1024 taps (above about 1.5 kHz) and an eighth-rate FIR of 1024 taps (below about 2 kHz),
the latter between two 8th-order Butterworth low-pass cascades at 1/28 of the rate. One
kernel pair per rate family (44.1 kHz and 48 kHz).

The response is that of a closed-back 4x12 cabinet with a close dynamic microphone,
described as a small analogue model (CABINET below): the box's second-order low end with a
port leak, the cone's mass roll-off, the voice coil's shelf, the presence resonance of
the cone at 2.2 kHz, the break-up dips at 1.5, 7.5 and 10 kHz, and the dust cap's air
bump. It is minimum phase; the table starts 30 us into the onset of the arrival. Both
families sample the same model.

Design, for each family:
1. Eighth-rate kernel: weighted least squares fit of its response to the model below
   2.2 kHz (relative error; weight raised around 1 kHz; a light weight up to 3 kHz and
   a growing penalty on late taps), with its first eight taps fixed. A slow Hann-shaped
   offset over taps 8-1023 then sets its tap sum (it only moves the response below about
   12 Hz).
2. Full-rate kernel: the cabinet impulse response, whose band below 1.5 kHz is the
   eighth-rate kernel itself (cross-faded into the model up to 2.3 kHz), through the
   complementary 8th-order Butterworth high-pass pair (the same prototype as the low-pass
   cascades; together the two bands sum to an allpass), truncated to 1024 taps, then
   refined by weighted least squares: close to that response (relative error, with more
   weight on the 3-5 kHz plateau and at 8 and 12 kHz), more than 60 dB down below 1 kHz,
   small after tap 110, with its first eight taps, its peak tap and its tap sum fixed.
3. Every reference value is checked; the script fails if one does not hold.

Everything is deterministic: fixed grids and weights, direct solves, no iteration, no
random numbers. Run with --check FILE to compare a regenerated set with a committed one.

Needs Python 3 with NumPy (Debian: python3-numpy).
"""
import argparse
import sys
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import table_source  # tools/table_source.py, shared with the other table generator

TAPS = 1024
FFT_SIZE = 2 * TAPS
DENSE = 1 << 16

# Reference values, per family: the first eight taps of each kernel, the tap sums and
# the full-rate kernel's largest tap.
FAMILIES = {
    48000.0: dict(
        fullTaps=[0.0509175, -0.0152598, -0.0849068, -0.0867782, -0.0104533, 0.0735402, 0.131749, 0.161517],
        eighthTaps=[1.40927, -0.594346, 0.253109, -0.307237, -0.662914, 0.125524, -0.215937, 0.0102821],
        fullSum=0.000446878,
        eighthSum=0.125047,
        peak=(17, 0.28571),
    ),
    44100.0: dict(
        fullTaps=[0.0548303, -0.00978916, -0.102708, -0.103145, -0.0113386, 0.0892995, 0.176076, 0.202366],
        eighthTaps=[1.3977, -0.607967, 0.355858, -0.676241, -0.338034, 0.0188847, -0.184287, 0.106572],
        fullSum=-0.000282433,
        eighthSum=0.0376464,
        peak=(11, -0.306207),
    ),
}
# Response of both paths with gain 8 counted on the eighth-rate path (dB).
RESPONSE_POINTS = [(100.0, 15.0), (200.0, 20.0), (500.0, 22.0), (1000.0, 21.0), (3000.0, 5.0), (4000.0, 5.0),
                   (5000.0, 5.0), (8000.0, -15.0), (12000.0, -19.0)]
RESPONSE_TOLERANCE_DB = 1.0

# The analogue cabinet model.
CABINET = dict(
    gainDb=5.30921,
    boxHz=126.701, boxQ=0.502855,            # closed box: second-order high-pass
    leakHz=24.9276,                          # port leak: first-order high-pass
    massHz=6465.51, massQ=1.49274,           # cone mass roll-off: second-order low-pass
    coilHz=1142.11, coilDb=-5.86991,         # voice-coil inductance: first-order high shelf
    presenceHz=2206.5, presenceQ=2.89249, presenceDb=7.98752,
    upperHz=3395.31, upperQ=2.88959, upperDb=0.865097,
    edgeHz=6437.33, edgeQ=1.59307,           # surround edge: second-order low-pass
    breakupHz=7469.86, breakupQ=2.98655, breakupDb=-18.9475,
    midDipHz=1466.8, midDipQ=2.57246, midDipDb=-6.21339,
    highDipHz=10040.2, highDipQ=3.95387, highDipDb=-5.88357,
    capHz=13990.2, capQ=0.68901, capDb=3.36519,   # dust-cap air bump
    onsetSeconds=-29.7619e-6,
)

# Design weights.
EIGHTH_CARE_HZ = 2200.0
EIGHTH_CARE_FADE_HZ = 400.0
EIGHTH_LOOSE_WEIGHT = 0.1
EIGHTH_KILOHERTZ_WEIGHT = 3.0
EIGHTH_RIDGE = 1e-4
EIGHTH_RIDGE_SECONDS = 0.05
CROSSFADE_HZ = (1500.0, 2300.0)
FULL_PLATEAU_WEIGHT = 8.0
FULL_POINT_WEIGHT = 4.0
FULL_STOP_HZ = 1000.0
FULL_STOP_WEIGHT = 1e4
FULL_TAIL_START = 110
FULL_TAIL_WEIGHT = 1e-2
FULL_ANCHOR = 1e-4


def peaking(s, hz, q, db):
    w = 2 * np.pi * hz
    a = 10.0 ** (db / 40.0)
    return (s * s + s * w * a / q + w * w) / (s * s + s * w / (a * q) + w * w)


def secondOrderHighPass(s, hz, q):
    w = 2 * np.pi * hz
    return s * s / (s * s + s * w / q + w * w)


def secondOrderLowPass(s, hz, q):
    w = 2 * np.pi * hz
    return w * w / (s * s + s * w / q + w * w)


def cabinet(f):
    """Complex response of the model at frequencies f (Hz)."""
    c = CABINET
    f = np.maximum(np.asarray(f, dtype=float), 1e-6)
    s = 2j * np.pi * f
    leak = 2 * np.pi * c["leakHz"]
    shelf = 10.0 ** (c["coilDb"] / 20.0)
    coil = 2 * np.pi * c["coilHz"] * np.sqrt(shelf)
    h = (10.0 ** (c["gainDb"] / 20.0)
         * secondOrderHighPass(s, c["boxHz"], c["boxQ"]) * s / (s + leak)
         * secondOrderLowPass(s, c["massHz"], c["massQ"])
         * (shelf * s + coil) / (s + coil)
         * peaking(s, c["presenceHz"], c["presenceQ"], c["presenceDb"])
         * peaking(s, c["upperHz"], c["upperQ"], c["upperDb"])
         * secondOrderLowPass(s, c["edgeHz"], c["edgeQ"])
         * peaking(s, c["breakupHz"], c["breakupQ"], c["breakupDb"])
         * peaking(s, c["midDipHz"], c["midDipQ"], c["midDipDb"])
         * peaking(s, c["highDipHz"], c["highDipQ"], c["highDipDb"])
         * peaking(s, c["capHz"], c["capQ"], c["capDb"]))
    return h * np.exp(-2j * np.pi * f * c["onsetSeconds"])


def butterworthSections(highPass):
    """The cabinet's 8th-order Butterworth at 1/28 of the rate, four sections (bilinear)."""
    w0 = np.pi / 14
    c, s = np.cos(w0), np.sin(w0)
    sections = []
    for k in range(1, 5):
        alpha = s * np.sin((2 * k - 1) * np.pi / 16)
        b0 = ((1 + c) if highPass else (1 - c)) / 2 / (1 + alpha)
        sections.append((b0, -2 * b0 if highPass else 2 * b0, b0, -2 * c / (1 + alpha), (1 - alpha) / (1 + alpha)))
    return sections


def sectionsResponse(sections, w):
    z = np.exp(-1j * np.asarray(w, dtype=float))
    h = np.ones_like(z)
    for b0, b1, b2, a1, a2 in sections:
        h = h * (b0 + b1 * z + b2 * z * z) / (1 + a1 * z + a2 * z * z)
    return h


def lowPassPair(f, fs):
    return sectionsResponse(butterworthSections(False), 2 * np.pi * np.asarray(f) / fs) ** 2


def highPassPair(f, fs):
    return sectionsResponse(butterworthSections(True), 2 * np.pi * np.asarray(f) / fs) ** 2


def fourier(f, fs, stride=1):
    """Rows e^(-j 2 pi f n stride / fs) for n = 0 .. TAPS-1."""
    return np.exp(-2j * np.pi * np.outer(np.asarray(f, dtype=float), np.arange(TAPS)) * stride / fs)


def constrained(q, c, rows, values):
    """argmin x'Qx/2 - c'x subject to rows x = values."""
    m = len(values)
    system = np.block([[q, rows.T], [rows, np.zeros((m, m))]])
    return np.linalg.solve(system, np.concatenate([c, values]))[:TAPS]


def tapRows(indices):
    rows = np.zeros((len(indices), TAPS))
    for r, i in enumerate(indices):
        rows[r, i] = 1.0
    return rows


def hannOffset(first):
    shape = np.zeros(TAPS)
    n = np.arange(TAPS - first)
    shape[first:] = 0.5 - 0.5 * np.cos(2 * np.pi * (n + 0.5) / (TAPS - first))
    return shape / shape.sum()


def designEighth(fs, family):
    f = np.linspace(0.0, fs / 16, 4097)[:-1]
    model = cabinet(f)
    fade = np.clip((f - EIGHTH_CARE_HZ) / EIGHTH_CARE_FADE_HZ, 0.0, 1.0)
    weight = EIGHTH_LOOSE_WEIGHT + (1 - EIGHTH_LOOSE_WEIGHT) * 0.5 * (1 + np.cos(np.pi * fade))
    weight = weight / np.maximum(np.abs(model), 0.05) ** 2
    weight[f < 8.0] = 1e-6
    weight = weight * (1 + (EIGHTH_KILOHERTZ_WEIGHT - 1) * np.exp(-(np.log(np.maximum(f, 1.0) / 1000.0) / 0.35) ** 2))
    basis = fourier(f, fs, 8)
    k = np.arange(TAPS)
    ridge = EIGHTH_RIDGE * (k / (EIGHTH_RIDGE_SECONDS * fs / 8)) ** 2
    q = np.real(basis.conj().T @ (weight[:, None] * basis)) / len(f) + np.diag(ridge)
    c = np.real(basis.conj().T @ (weight * model)) / len(f)
    taps = constrained(q, c, tapRows(range(8)), np.array(family["eighthTaps"]))
    taps = taps + (family["eighthSum"] - taps.sum()) * hannOffset(8)
    taps[:8] = family["eighthTaps"]
    return taps


def designFull(fs, family, eighth):
    f = np.arange(DENSE // 2 + 1) * fs / DENSE
    low, high = CROSSFADE_HZ
    fade = 0.5 * (1 + np.cos(np.pi * np.clip((f - low) / (high - low), 0.0, 1.0)))
    band = f < fs / 16
    eighthResponse = np.zeros(len(f), complex)
    eighthResponse[band] = fourier(f[band], fs, 8) @ eighth
    impulse = np.fft.irfft(fade * eighthResponse + (1 - fade) * cabinet(f), DENSE)
    impulse[DENSE // 2:] = 0.0
    start = np.fft.irfft(np.fft.rfft(impulse) * highPassPair(f, fs), DENSE)[:TAPS]

    grid = np.linspace(0.0, fs / 2, 2000)
    logGrid = np.log(np.maximum(grid, 1.0))
    weight = 1.0 / np.maximum(np.abs(cabinet(grid)), 1e-3) ** 2
    weight *= 1 + (FULL_PLATEAU_WEIGHT - 1) * np.exp(-((logGrid - np.log(3900.0)) / 0.3) ** 4)
    for centre in (8000.0, 12000.0):
        weight *= 1 + (FULL_POINT_WEIGHT - 1) * np.exp(-((logGrid - np.log(centre)) / 0.12) ** 2)
    rows = fourier(grid, fs) * np.sqrt(weight)[:, None]
    rows = np.vstack([rows.real, rows.imag])
    fit = rows.T @ rows / len(grid)
    stopGrid = np.linspace(0.0, FULL_STOP_HZ, 300)
    stop = fourier(stopGrid, fs)
    stop = np.vstack([stop.real, stop.imag])
    n = np.arange(TAPS)
    tail = FULL_TAIL_WEIGHT * (np.maximum(0, n - FULL_TAIL_START) / FULL_TAIL_START) ** 2
    q = FULL_ANCHOR * np.eye(TAPS) + fit + FULL_STOP_WEIGHT * stop.T @ stop / len(stopGrid) + np.diag(tail)
    c = fit @ start + FULL_ANCHOR * start
    index, value = family["peak"]
    constraintRows = np.vstack([tapRows(list(range(8)) + [index]), np.ones((1, TAPS))])
    constraintValues = np.array(family["fullTaps"] + [value, family["fullSum"]])
    taps = constrained(q, c, constraintRows, constraintValues)
    taps[:8] = family["fullTaps"]
    taps[index] = value
    return taps


def response(full, eighth, fs, f, eighthGain):
    f = np.asarray(f, dtype=float)
    return fourier(f, fs) @ full + eighthGain * lowPassPair(f, fs) * (fourier(f, fs, 8) @ eighth)


def checkFigures(fs, full, eighth):
    """The reference values; returns a list of failures."""
    family = FAMILIES[fs]
    failures = []
    if np.max(np.abs(full[:8] - family["fullTaps"])) > 0 or np.max(np.abs(eighth[:8] - family["eighthTaps"])) > 0:
        failures.append("first taps")
    if abs(full.sum() - family["fullSum"]) > 1e-9 or abs(eighth.sum() - family["eighthSum"]) > 1e-9:
        failures.append("tap sums")
    index, value = family["peak"]
    if int(np.argmax(np.abs(full))) != index or full[index] != value:
        failures.append("full-rate largest tap")
    if int(np.argmax(np.abs(eighth))) != 0:
        failures.append("eighth-rate largest tap")
    energy = np.cumsum(full ** 2)
    if energy[127] <= 0.99 * energy[-1]:
        failures.append("full-rate energy in 128 taps")
    below = np.linspace(0.0, 1000.0, 1001)
    if np.max(np.abs(fourier(below, fs) @ full)) >= 10.0 ** (-60.0 / 20.0):
        failures.append("full-rate stop band")
    for hz, db in RESPONSE_POINTS:
        level = 20 * np.log10(abs(response(full, eighth, fs, [hz], 8.0)[0]))
        if abs(level - db) > RESPONSE_TOLERANCE_DB:
            failures.append(f"response at {hz:g} Hz: {level:.2f} dB")
    return failures


def spectrum(taps):
    """DFT (e^-j) of the taps zero-padded to 2P, packed X[0], X[N/2], Re X[1], Im X[1], ..."""
    x = np.fft.rfft(taps, FFT_SIZE)
    packed = np.empty(FFT_SIZE)
    packed[0] = x[0].real
    packed[1] = x[FFT_SIZE // 2].real
    packed[2::2] = x[1:FFT_SIZE // 2].real
    packed[3::2] = x[1:FFT_SIZE // 2].imag
    return packed


def designAll():
    values = []
    report = []
    for fs in (48000.0, 44100.0):
        family = FAMILIES[fs]
        eighth = designEighth(fs, family)
        full = designFull(fs, family, eighth)
        failures = checkFigures(fs, full, eighth)
        if failures:
            raise SystemExit(f"{fs:g} Hz family: figures not met: {', '.join(failures)}")
        levels = [20 * np.log10(abs(response(full, eighth, fs, [hz], 8.0)[0])) for hz, _ in RESPONSE_POINTS]
        report.append(f"{fs:g} Hz: " + ", ".join(f"{hz:g} Hz {lv:+.2f} dB" for (hz, _), lv in zip(RESPONSE_POINTS, levels)))
        for taps in (full, eighth):
            values.extend(spectrum(taps))
            values.extend(taps)
    return [float(v) for v in values], report


HEADER = """// Generated by tools/cabinet_ir/generate.py; do not edit. Re-run the generator to change
// the impulse responses (a test checks that it reproduces this file).
//
// Four kernel pairs: 48 kHz family full-rate, 48 kHz family eighth-rate, 44.1 kHz family
// full-rate, 44.1 kHz family eighth-rate; each a spectrum (2048 values: the DFT (e^-j) of
// the taps zero-padded to 2048, packed as X[0], X[N/2], Re X[1], Im X[1], ...) followed by
// its 1024 taps.
#include "dsp/stages/CabinetImpulseResponses.h"

#include "dsp/core/DualPrecisionTable.h"

#include <array>
#include <cstddef>

namespace keltor {

namespace {

constexpr std::array<double, kCabinetIrTableValues> doubleTables{
"""

FOOTER = """};

constexpr std::array<float, kCabinetIrTableValues> floatTables = roundedToFloat(doubleTables);

template <typename T>
const T* tableData() noexcept
{
    return precisionData<T>(doubleTables, floatTables);
}

} // namespace

template <typename T>
CabinetKernelPair<T> cabinetIrTables(CabinetFamily family, CabinetBand band) noexcept
{
    const std::size_t pair = 2 * static_cast<std::size_t>(family) + static_cast<std::size_t>(band);
    const T* data = tableData<T>() + pair * (kCabinetFftSize + kCabinetTaps);
    return {data, data + kCabinetFftSize};
}

template CabinetKernelPair<float> cabinetIrTables<float>(CabinetFamily, CabinetBand) noexcept;
template CabinetKernelPair<double> cabinetIrTables<double>(CabinetFamily, CabinetBand) noexcept;

} // namespace keltor
"""



def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    table_source.addArguments(parser)
    parser.add_argument("--report", action="store_true", help="print the response at the reference points")
    args = parser.parse_args()
    values, report = designAll()
    if args.report:
        print("\n".join(report))
    return table_source.writeOrCheck(args, table_source.render(HEADER, values, FOOTER), values, quiet=args.report)


if __name__ == "__main__":
    sys.exit(main())
