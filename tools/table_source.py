"""The C++ source of a generated table of doubles, and its check against a committed copy.

Both table generators (resampler kernels, cabinet impulse responses) write their values
four to a line into an `doubleTables{ ... }` initialiser between a header and a footer of
their own, and re-run with --check in the test suite to show that they reproduce the
committed file.
"""

import sys

import numpy as np


def render(header, values, footer):
    lines = [header]
    for start in range(0, len(values), 4):
        lines.append("    " + ", ".join(repr(v) for v in values[start:start + 4]) + ",\n")
    lines.append(footer)
    return "".join(lines)


def numbersOf(text):
    body = text.split("doubleTables{", 1)[1].split("};", 1)[0]
    return [float(token) for token in body.replace("\n", " ").split(",") if token.strip()]


def addArguments(parser, tolerance):
    parser.add_argument("--output", help="write the C++ source here")
    parser.add_argument("--check", help="compare a regenerated set with this committed source")
    parser.add_argument("--tolerance", type=float, default=tolerance)


def writeOrCheck(args, text, values, quiet=False):
    """Writes the source (--output), compares it with a committed one (--check), or prints
    it when neither is asked for and `quiet` is false. Returns the exit code."""
    if args.output:
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(text)
    if args.check:
        with open(args.check, encoding="utf-8") as f:
            committed = f.read()
        old = numbersOf(committed)
        if len(old) != len(values):
            print(f"check: {len(old)} values committed, {len(values)} generated")
            return 1
        difference = float(np.max(np.abs(np.array(old) - np.array(values))))
        print(f"check: {len(values)} values, largest difference {difference:.3g}, text identical: {committed == text}")
        if difference > args.tolerance:
            return 1
    if not args.output and not args.check and not quiet:
        sys.stdout.write(text)
    return 0
