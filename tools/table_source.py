"""The C++ source of a generated table of doubles, and its check against a committed copy.

Both table generators (resampler kernels, cabinet impulse responses) write their values
four to a line into an `doubleTables{ ... }` initialiser between a header and a footer of
their own, and re-run with --check in the test suite to show that they reproduce the
committed file. The committed file stays the source the build uses: the check accepts it
when its text around the table is what the generator writes and every value is within
TOLERANCE of the regenerated one.
"""

import sys

import numpy as np

# How far a regenerated value may lie from the committed one.
#
# The designs run long chains of least-squares solves (the resampler's minimum-phase
# refits most of all), so the last digits of their results depend on the BLAS/LAPACK
# build NumPy uses: the reference BLAS, ATLAS and OpenBLAS give resampler tables up to
# 2e-7 apart, cabinet tables up to 3e-10. Exact text, or a bound near double rounding,
# would fail on a machine with another library.
#
# Every value is a tap or a response bin of a kernel whose gain is of order one. The
# deepest response either table must hold is the resampler's stop band at -84 dB
# (6.3e-5; the cabinet's full-rate band below 1 kHz is at -60 dB). A difference of 1e-6
# moves a response at that level by at most 0.14 dB, so tables within it filter alike;
# it is also only about 16 roundings of the float build's copy at unit size (6e-8), the
# precision that build runs at anyway. Changing any design parameter, even a 1 % change
# of a fitting weight, moves values by more than that and fails the check.
TOLERANCE = 1e-6

OPENING = "doubleTables{"
CLOSING = "};"


def render(header, values, footer):
    lines = [header]
    for start in range(0, len(values), 4):
        lines.append("    " + ", ".join(repr(v) for v in values[start:start + 4]) + ",\n")
    lines.append(footer)
    return "".join(lines)


def split(text):
    """(text before the table, the table's numbers, text after it)."""
    before, rest = text.split(OPENING, 1)
    body, after = rest.split(CLOSING, 1)
    numbers = [float(token) for token in body.replace("\n", " ").split(",") if token.strip()]
    return before + OPENING, numbers, CLOSING + after


def numbersOf(text):
    return split(text)[1]


def addArguments(parser):
    parser.add_argument("--output", help="write the C++ source here")
    parser.add_argument("--check", help="compare a regenerated set with this committed source")
    parser.add_argument("--tolerance", type=float, default=TOLERANCE,
                        help=f"largest difference --check accepts (default {TOLERANCE:g})")


def compare(committed, text, values, tolerance):
    """Failures of a committed source against a regenerated one (an empty list when it
    holds), and a line describing the comparison."""
    before, old, after = split(committed)
    newBefore, _, newAfter = split(text)
    failures = []
    if before != newBefore or after != newAfter:
        failures.append("the code around the table differs from the generator's")
    if len(old) != len(values):
        failures.append(f"{len(old)} values committed, {len(values)} generated")
        return failures, "check: tables of different sizes"
    differences = np.abs(np.array(old) - np.array(values))
    worst = int(np.argmax(differences))
    line = (f"check: {len(values)} values, largest difference {differences[worst]:.3g} "
            f"(value {worst}), allowed {tolerance:.3g}")
    if not differences[worst] <= tolerance:
        beyond = int(np.count_nonzero(~(differences <= tolerance)))
        failures.append(f"{beyond} values differ by more than {tolerance:.3g}")
    return failures, line


def writeOrCheck(args, text, values, quiet=False):
    """Writes the source (--output), compares it with a committed one (--check), or prints
    it when neither is asked for and `quiet` is false. Returns the exit code."""
    if args.output:
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(text)
    if args.check:
        with open(args.check, encoding="utf-8") as f:
            committed = f.read()
        failures, line = compare(committed, text, values, args.tolerance)
        print(line)
        for failure in failures:
            print(f"check: {failure}")
        if failures:
            return 1
    if not args.output and not args.check and not quiet:
        sys.stdout.write(text)
    return 0
