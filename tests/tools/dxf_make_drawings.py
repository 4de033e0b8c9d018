#!/usr/bin/python3
"""Makes survey plans with ezdxf in every DXF version and prints, as JSON,
what ezdxf reads back from each: the tests compare VelaMira's DXF reader
with it.

Usage:  python3 dxf_make_drawings.py OUTDIR

Each plan (plan_R12.dxf ... plan_R2018.dxf, Stereo70 metres) holds PUNCT
references with DENPCT/COTA/COD attributes, a reference of another block
with other tags, POINTs with a name text beside them, LINE, open and closed
polylines with bulges, a 3D polyline, CIRCLE, ARC, TEXT, MTEXT (R2000 on),
a block without attributes inserted scaled and rotated, mirrored (extrusion
0,0,-1) and nested, a HATCH (R2000 on) and a paper-space line. Texts before
R2007 are in ANSI_1250.

For every file the JSON gives, in world coordinates:
  points   model-space INSERTs (block, insert, attribs) and POINTs, in order
  lines    every LINE, those drawn by blocks included: [start, end]
  arcs     every CIRCLE and ARC: center, radius, closed, start, end
  polylines every polyline: vertices, closed, and per bulged segment its
           arc's center and radius
  texts    TEXT and MTEXT: plain text and position
  skipped  model-space types the reader does not read, and paper space
"""
import json
import math
import os
import re
import sys

import ezdxf
from ezdxf.math import Vec3, bulge_to_arc

VERSIONS = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]
E0, N0 = 651900.0, 563800.0  # a place in Moldavia, inside the official grid


def make(version, path):
    doc = ezdxf.new(version)
    old = version in ("R12", "R2000", "R2004")
    if old:
        doc.header["$DWGCODEPAGE"] = "ANSI_1250"
    doc.header["$INSUNITS"] = 6
    for name in ("Puncte", "Cladiri", "Drumuri", "Texte", "Vegetatie"):
        doc.layers.add(name)
    msp = doc.modelspace()

    punct = doc.blocks.new("PUNCT")
    punct.add_circle((0, 0), 0.4)
    punct.add_attdef("DENPCT", (0.6, 0.6), dxfattribs={"height": 0.5})
    punct.add_attdef("COTA", (0.6, -1.2), dxfattribs={"height": 0.5})
    punct.add_attdef("COD", (0.6, -2.0), dxfattribs={"height": 0.4})
    borna = doc.blocks.new("BORNA")
    borna.add_line((-0.5, 0), (0.5, 0))
    borna.add_attdef("NUMAR", (0.6, 0.6), dxfattribs={"height": 0.5})
    copac = doc.blocks.new("COPAC", base_point=(1, 1))
    copac.add_circle((1, 1), 1.5)
    copac.add_line((1, 1), (1, 3))
    grup = doc.blocks.new("GRUP")
    grup.add_blockref("COPAC", (0, 0))
    grup.add_blockref("COPAC", (10, 0), dxfattribs={"rotation": 90})

    names = ["S1", "Ştefan 2" if old else "Ștefan 2", "ţ3"]
    for i, name in enumerate(names):
        ref = msp.add_blockref("PUNCT", (E0 + 10 * i, N0 + 5 * i, 100.25 + i),
                               dxfattribs={"layer": "Puncte"})
        ref.add_auto_attribs({"DENPCT": name, "COTA": "%.2f" % (100.25 + i),
                              "COD": "borna" if i == 0 else ""})
    # A name that ANSI_1250 lacks: ezdxf writes it as \U+0218.
    ref = msp.add_blockref("PUNCT", (E0 + 40, N0 + 40, 0), dxfattribs={"layer": "Puncte"})
    ref.add_auto_attribs({"DENPCT": "Ș4", "COTA": "87.5", "COD": "gard"})
    ref = msp.add_blockref("BORNA", (E0 + 50, N0 - 5), dxfattribs={"layer": "Puncte"})
    ref.add_auto_attribs({"NUMAR": "B7"})
    for i in range(2):
        x, y = E0 + 60 + 7 * i, N0 + 3
        msp.add_point((x, y, 12.5 * i), dxfattribs={"layer": "Puncte"})
        msp.add_text("P%d" % (i + 10), dxfattribs={"layer": "Texte", "insert": (x + 0.5, y + 0.3),
                                                   "height": 0.8})

    msp.add_line((E0, N0), (E0 + 100, N0 + 20), dxfattribs={"layer": "Drumuri"})
    open_pts = [(E0, N0 + 50, 0.5), (E0 + 30, N0 + 50, 0), (E0 + 30, N0 + 80, 0)]
    closed_pts = [(E0 + 40, N0 + 60, 0), (E0 + 60, N0 + 60, -0.4142), (E0 + 60, N0 + 80, 0),
                  (E0 + 40, N0 + 80, 0)]
    if version == "R12":
        msp.add_polyline2d(open_pts, format="xyb", dxfattribs={"layer": "Drumuri"})
        msp.add_polyline2d(closed_pts, format="xyb", close=True, dxfattribs={"layer": "Cladiri"})
    else:
        msp.add_lwpolyline(open_pts, format="xyb", dxfattribs={"layer": "Drumuri"})
        msp.add_lwpolyline(closed_pts, format="xyb", close=True,
                           dxfattribs={"layer": "Cladiri"})
    msp.add_polyline3d([(E0 + 70, N0, 1), (E0 + 80, N0 + 5, 2), (E0 + 90, N0, 3)],
                       dxfattribs={"layer": "Drumuri"})
    msp.add_circle((E0 + 120, N0 + 40), 6, dxfattribs={"layer": "Cladiri"})
    msp.add_arc((E0 + 140, N0 + 40), 25, 30, 160, dxfattribs={"layer": "Drumuri"})
    msp.add_text("Str. Libertăţii" if old else "Str. Libertății",
                 dxfattribs={"layer": "Texte", "insert": (E0 + 5, N0 + 30), "height": 2})
    if version != "R12":
        msp.add_mtext("Parcela {\\fArial|b1;12}\\PNr. cad. 345",
                      dxfattribs={"layer": "Texte", "insert": (E0 + 5, N0 + 90)})
        hatch = msp.add_hatch(color=3, dxfattribs={"layer": "Vegetatie"})
        hatch.paths.add_polyline_path([(E0, N0), (E0 + 5, N0), (E0 + 5, N0 + 5)])
    # Blocks drawn as CAD draws them.
    msp.add_blockref("COPAC", (E0 + 200, N0 + 10),
                     dxfattribs={"layer": "Vegetatie", "xscale": 2, "yscale": 2, "rotation": 30})
    msp.add_blockref("COPAC", (-(E0 + 220), N0 + 10),
                     dxfattribs={"layer": "Vegetatie", "extrusion": (0, 0, -1)})
    msp.add_blockref("GRUP", (E0 + 240, N0 + 30), dxfattribs={"layer": "Vegetatie"})
    doc.layout("Layout1").add_line((0, 0), (100, 100))
    doc.saveas(path)


def unescaped(text):
    """ezdxf 0.18 writes characters outside a code page as \\U+XXXX and shows
    them so when reading back."""
    return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text)


def wcs(e, p):
    return list(e.ocs().to_wcs(Vec3(p)))


def expected(path):
    doc = ezdxf.readfile(path)
    out = {"points": [], "lines": [], "arcs": [], "polylines": [], "texts": [], "skipped": {}}

    def geometry(e):
        t = e.dxftype()
        if t == "LINE":
            out["lines"].append([list(e.dxf.start), list(e.dxf.end)])
        elif t in ("CIRCLE", "ARC"):
            arc = {"center": wcs(e, e.dxf.center), "radius": e.dxf.radius, "closed": t == "CIRCLE"}
            if t == "ARC":
                arc["start"] = wcs(e, e.start_point)
                arc["end"] = wcs(e, e.end_point)
            out["arcs"].append(arc)
        elif t in ("LWPOLYLINE", "POLYLINE"):
            if t == "LWPOLYLINE":
                pts = [(x, y, e.dxf.elevation, b) for x, y, _, _, b in e.get_points()]
                three_d = False
            else:
                three_d = e.is_3d_polyline
                pts = [tuple(v.dxf.location) + (v.dxf.bulge,) for v in e.vertices]
            verts = [list(Vec3(p[:3])) if three_d else wcs(e, p[:3]) for p in pts]
            closed = e.closed if t == "LWPOLYLINE" else e.is_closed
            bulges = []
            n = len(pts)
            for i in range(n if closed else n - 1):
                a, b = pts[i], pts[(i + 1) % n]
                if a[3]:
                    center, _, _, r = bulge_to_arc(Vec3(a[:2]), Vec3(b[:2]), a[3])
                    bulges.append({"segment": i, "center": wcs(e, (center.x, center.y, a[2])),
                                   "radius": r})
            out["polylines"].append({"vertices": verts, "closed": bool(closed),
                                     "arcs": bulges})
        elif t == "TEXT":
            p = e.dxf.align_point if (e.dxf.halign or e.dxf.valign) else e.dxf.insert
            out["texts"].append({"text": unescaped(e.plain_text()), "at": wcs(e, p)})
        elif t == "MTEXT":
            out["texts"].append({"text": unescaped(e.plain_text()),
                                  "at": list(e.dxf.insert)})
        elif t == "INSERT":
            for v in e.virtual_entities():
                geometry(v)
        elif t == "POINT":
            pass
        else:
            out["skipped"][t] = out["skipped"].get(t, 0) + 1

    for e in doc.modelspace():
        t = e.dxftype()
        if t == "INSERT":
            out["points"].append({"block": e.dxf.name, "at": wcs(e, e.dxf.insert),
                                  "attribs": [[a.dxf.tag, unescaped(a.dxf.text)]
                                              for a in e.attribs]})
            if not e.attribs:
                geometry(e)
        elif t == "POINT":
            out["points"].append({"block": "", "at": list(e.dxf.location), "attribs": []})
        else:
            geometry(e)
    out["paper"] = len(doc.layout("Layout1"))
    return out


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    result = {}
    for version in VERSIONS:
        path = os.path.join(outdir, "plan_%s.dxf" % version)
        make(version, path)
        result[path] = expected(path)
    json.dump(result, sys.stdout, ensure_ascii=False, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
