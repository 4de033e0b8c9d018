#!/usr/bin/python3
"""Reads a DXF drawing with ezdxf, audits it and prints what it holds as JSON.

Usage:  python3 dxf_summary.py [--quiet] FILE.dxf

The tests use it as an independent reader of the drawings the program
writes: if ezdxf cannot load a file, or its auditor finds anything to report
or to fix, the file fails (exit 1). Exit 2: bad command line.

The JSON (without --quiet) holds "ok", "errors", "dxfversion", a few header
variables, the active viewport, the layers, every block that is not a layout
with its entities, and model space's INSERTs (with attributes) and
LWPOLYLINEs. With --quiet only "ok" or the errors are printed.
"""
import argparse
import json
import sys

import ezdxf


def vec(v):
    return [float(c) for c in v]


def describe(e):
    t = e.dxftype()
    d = {"type": t, "layer": e.dxf.layer, "color": e.dxf.color}
    if t == "CIRCLE":
        d.update(center=vec(e.dxf.center), radius=e.dxf.radius)
    elif t == "LINE":
        d.update(start=vec(e.dxf.start), end=vec(e.dxf.end))
    elif t == "ATTDEF":
        d.update(tag=e.dxf.tag, prompt=e.dxf.prompt, text=e.dxf.text, flags=e.dxf.flags,
                 height=e.dxf.height, insert=vec(e.dxf.insert))
    elif t == "LWPOLYLINE":
        d.update(closed=bool(e.closed), points=[[p[0], p[1]] for p in e.get_points("xy")])
    elif t == "INSERT":
        d.update(name=e.dxf.name, insert=vec(e.dxf.insert), rotation=e.dxf.rotation,
                 scale=[e.dxf.xscale, e.dxf.yscale, e.dxf.zscale],
                 attribs={a.dxf.tag: {"value": a.dxf.text, "flags": a.dxf.flags,
                                      "height": a.dxf.height, "insert": vec(a.dxf.insert),
                                      "layer": a.dxf.layer} for a in e.attribs})
    elif t in ("TEXT", "MTEXT"):
        d.update(text=e.dxf.text, insert=vec(e.dxf.insert))
    return d


def header_value(header, name):
    if name not in header:
        return None
    value = header[name]
    return vec(value) if name.startswith("$EXT") else value


def active_viewport(doc):
    found = doc.viewports.get("*Active")
    if not found:
        return None
    v = found[0]
    return {"center": vec(v.dxf.center)[:2], "height": float(v.dxf.height),
            "aspect_ratio": float(v.dxf.aspect_ratio)}


def layers_in_file(path):
    """The LAYER table as the file writes it: ezdxf adds layers of its own
    (such as Defpoints) while loading, so they are read from the tag pairs."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = [ln.strip() for ln in f.read().splitlines()]
    pairs = list(zip(lines[0::2], lines[1::2]))
    layers, current, in_layer_table = {}, None, False
    for i, (code, value) in enumerate(pairs):
        if code == "2" and i > 0 and pairs[i - 1] == ("0", "TABLE"):
            in_layer_table = value == "LAYER"
        elif code == "0":
            if value == "ENDTAB":
                in_layer_table = False
            current = {} if in_layer_table and value == "LAYER" else None
        elif current is not None and code == "2":
            layers[value] = current
        elif current is not None and code == "62":
            current["color"] = int(value)
        elif current is not None and code == "6":
            current["linetype"] = value
    return layers


def summary(doc, path):
    msp = doc.modelspace()
    other = {}
    for e in msp:
        if e.dxftype() not in ("INSERT", "LWPOLYLINE"):
            other[e.dxftype()] = other.get(e.dxftype(), 0) + 1
    return {
        "dxfversion": doc.dxfversion,
        "header": {n: header_value(doc.header, n)
                   for n in ("$INSUNITS", "$EXTMIN", "$EXTMAX", "$HANDSEED")},
        "active_viewport": active_viewport(doc),
        "layers": layers_in_file(path),
        "blocks": {b.name: {"base_point": vec(b.block.dxf.base_point),
                            "flags": b.block.dxf.flags,
                            "entities": [describe(e) for e in b]}
                   for b in doc.blocks if not b.is_any_layout},
        "modelspace": {"inserts": [describe(e) for e in msp.query("INSERT")],
                       "lwpolylines": [describe(e) for e in msp.query("LWPOLYLINE")],
                       "other": other},
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file")
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args()
    result = {"ok": False, "errors": []}
    try:
        doc = ezdxf.readfile(args.file)
        auditor = doc.audit()
        result["errors"] += [f"audit error {e.code}: {e.message}" for e in auditor.errors]
        result["errors"] += [f"audit fix {e.code}: {e.message}" for e in auditor.fixes]
        result.update(summary(doc, args.file))
    except Exception as e:  # any failure to load means the file is not usable
        result["errors"].append(f"ezdxf cannot read the file: {type(e).__name__}: {e}")
    result["ok"] = not result["errors"]
    if args.quiet:
        print("ok" if result["ok"] else "\n".join(result["errors"]))
    else:
        sys.stdout.reconfigure(encoding="utf-8")
        print(json.dumps(result, indent=1, ensure_ascii=False))
    return 0 if result["ok"] else 1


if __name__ == "__main__":
    sys.exit(main())
