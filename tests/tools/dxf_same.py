#!/usr/bin/env python3
"""Compares two DXF files written by two builds of the program, line by line,
line ends aside. Lines must be equal, except numbers printed with every
digit of a double (extents, view centre and height), which may differ in the
last bits: the C libraries' trigonometry behind PROJ's results is not the
same on every system. Such numbers must agree to 1e-12 of their size.
Usage: dxf_same.py A.dxf B.dxf; exit 1 with the first difference."""
import sys


def lines(path):
    with open(path, "rb") as f:
        return f.read().replace(b"\r\n", b"\n").split(b"\n")


a, b = lines(sys.argv[1]), lines(sys.argv[2])
if len(a) != len(b):
    sys.exit(f"{len(a)} lines against {len(b)}")
near = 0
for number, (x, y) in enumerate(zip(a, b), 1):
    if x == y:
        continue
    try:
        fx, fy = float(x), float(y)
    except ValueError:
        sys.exit(f"line {number}: {x!r} against {y!r}")
    if abs(fx - fy) > 1e-12 * max(1.0, abs(fx)):
        sys.exit(f"line {number}: {fx!r} against {fy!r}")
    near += 1
print(f"{len(a)} lines equal" + (f", {near} full-precision numbers within 1e-12" if near else ""))
