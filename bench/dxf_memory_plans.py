#!/usr/bin/env python3
"""Writes the Stereo70 DXF plans that bench/dxf_reader_memory.sh reads:

  dxf_memory_plans.py DIR

  points_lines.dxf  300,000 Stereo70 POINTs and 17,000,000 LWPOLYLINE vertices
  lines_16m.dxf     16,000,000 LWPOLYLINE vertices
  lines_17m.dxf     17,000,000 LWPOLYLINE vertices
  lines_19m.dxf     19,000,000 LWPOLYLINE vertices
  lines_21m.dxf     21,000,000 LWPOLYLINE vertices (over the reading budget)
  stereo_12m.dxf    12,000,000 LWPOLYLINE vertices in Stereo70, for DXF -> KML
  plan_1m.dxf       a plan of 1,000,000 entities: survey points with
                    attributes, parcels, roads with bends, lines, texts, circles

The vertices of lines_*.dxf are small whole numbers (about 12 bytes of file
each), so that most vertices fit in a file under the budget.
"""
import os
import random
import sys

HEAD = ("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1024\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n"
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nPUNCT\n70\n2\n10\n0\n20\n0\n30\n0\n3\nPUNCT\n"
        "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n0.4\n0\nENDBLK\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n")
TAIL = "0\nENDSEC\n0\nEOF\n"
PER_LINE = 1000  # vertices of each polyline


def polylines(f, vertices, stereo=False):
    """Polylines of PER_LINE vertices, each a walk of whole metres."""
    rnd = random.Random(3)
    made = 0
    while made < vertices:
        n = min(PER_LINE, vertices - made)
        x, y = (rnd.randrange(640000, 660000), rnd.randrange(555000, 575000)) if stereo else (0, 0)
        parts = ["0\nLWPOLYLINE\n8\nParcele\n90\n%d\n70\n0\n" % n]
        for i in range(n):
            parts.append("10\n%d\n20\n%d\n" % (x + i % 97, y + i // 97))
        f.write("".join(parts))
        made += n


def points(f, count):
    rnd = random.Random(4)
    for i in range(count):
        f.write("0\nPOINT\n8\nPuncte\n10\n%.3f\n20\n%.3f\n30\n%.2f\n" %
                (rnd.uniform(640000, 660000), rnd.uniform(555000, 575000), 100 + i % 50))


def plan(f, entities):
    rnd = random.Random(7)
    for i in range(entities):
        x, y = rnd.uniform(640000, 660000), rnd.uniform(555000, 575000)
        k = i % 10
        if k < 3:
            f.write("0\nINSERT\n8\nPuncte\n66\n1\n2\nPUNCT\n10\n%.3f\n20\n%.3f\n30\n%d\n"
                    "0\nATTRIB\n8\nPuncte\n10\n%.3f\n20\n%.3f\n40\n0.5\n1\n%d\n2\nDENPCT\n"
                    "0\nATTRIB\n8\nPuncte\n10\n%.3f\n20\n%.3f\n40\n0.5\n1\n%d.00\n2\nCOTA\n"
                    "0\nSEQEND\n8\nPuncte\n" %
                    (x, y, 100 + i % 50, x + 0.6, y + 0.6, i, x + 0.6, y - 1.2, 100 + i % 50))
        elif k < 5:
            f.write("0\nLWPOLYLINE\n8\nParcele\n90\n4\n70\n1\n10\n%.3f\n20\n%.3f\n10\n%.3f\n"
                    "20\n%.3f\n10\n%.3f\n20\n%.3f\n10\n%.3f\n20\n%.3f\n" %
                    (x, y, x + 25, y, x + 25, y + 40, x, y + 40))
        elif k == 5:
            f.write("0\nLWPOLYLINE\n8\nDrumuri\n90\n3\n70\n0\n10\n%.3f\n20\n%.3f\n42\n0.2\n"
                    "10\n%.3f\n20\n%.3f\n10\n%.3f\n20\n%.3f\n" %
                    (x, y, x + 30, y + 10, x + 60, y + 5))
        elif k == 6:
            f.write("0\nLINE\n8\nRetele\n10\n%.3f\n20\n%.3f\n11\n%.3f\n21\n%.3f\n" %
                    (x, y, x + 12, y + 7))
        elif k == 7:
            f.write("0\nTEXT\n8\nTexte\n10\n%.3f\n20\n%.3f\n40\n1.5\n1\nParcela %d\n" % (x, y, i))
        elif k == 8:
            f.write("0\nPOINT\n8\nPuncte\n10\n%.3f\n20\n%.3f\n30\n%d\n" % (x, y, 100 + i % 50))
        else:
            f.write("0\nCIRCLE\n8\nRetele\n10\n%.3f\n20\n%.3f\n40\n0.8\n" % (x, y))


def write(path, body):
    with open(path, "w") as f:
        f.write(HEAD)
        body(f)
        f.write(TAIL)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write(os.path.join(out, "points_lines.dxf"),
          lambda f: (points(f, 300000), polylines(f, 17000000)))
    for millions in (16, 17, 19, 21):
        write(os.path.join(out, "lines_%dm.dxf" % millions),
              lambda f, m=millions: polylines(f, m * 1000000))
    write(os.path.join(out, "stereo_12m.dxf"), lambda f: polylines(f, 12000000, stereo=True))
    write(os.path.join(out, "plan_1m.dxf"), lambda f: plan(f, 1000000))


if __name__ == "__main__":
    main()
