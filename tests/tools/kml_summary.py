#!/usr/bin/python3
"""Reads a KML document or a KMZ archive with Python's standard library only
(zipfile, xml.etree) and prints what it holds as JSON.

Usage:  python3 kml_summary.py FILE

The tests use it as an independent reader of the files the program writes.
The JSON holds "form" ("kmz" when the file is a ZIP archive, else "kml"),
"entries" (the archive's entries: name, compression "deflated"/"stored"/other),
"line_ends" of the document text ("lf", "crlf", "mixed" or "none"), "bom",
the document's "name", the style's "icon" and "color", and "placemarks":
name, description (null when absent), style, and coordinates as the list of
[lon, lat, z] read from the Point; "kind" (point, line, polygon), "geometry"
(the positions of whichever it is: the Point, the LineString or the outer
ring of the Polygon) and "folder" (the name of the enclosing Folder, or
null). Exit 1 when the file cannot be read.
"""
import json
import sys
import xml.etree.ElementTree as ET
import zipfile

NS = "{http://www.opengis.net/kml/2.2}"


def read_document(path):
    if zipfile.is_zipfile(path):
        with zipfile.ZipFile(path) as z:
            bad = z.testzip()
            if bad is not None:
                raise ValueError(f"bad CRC in {bad}")
            infos = z.infolist()
            entries = [{"name": i.filename,
                        "compression": {zipfile.ZIP_DEFLATED: "deflated",
                                        zipfile.ZIP_STORED: "stored"}.get(i.compress_type,
                                                                          str(i.compress_type))}
                       for i in infos]
            return "kmz", entries, z.read(infos[0].filename) if infos else b""
    with open(path, "rb") as f:
        return "kml", [], f.read()


def line_ends(data):
    crlf = data.count(b"\r\n")
    lf = data.count(b"\n")
    if lf == 0:
        return "none"
    if crlf == lf:
        return "crlf"
    return "lf" if crlf == 0 else "mixed"


def text(el, tag):
    found = el.find(NS + tag)
    return None if found is None else (found.text or "")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        form, entries, data = read_document(sys.argv[1])
        root = ET.fromstring(data)
    except Exception as e:  # any failure to read means the file is not usable
        print(json.dumps({"ok": False, "error": f"{type(e).__name__}: {e}"}))
        return 1
    doc = root.find(NS + "Document")
    placemarks = []
    folder_of = {}
    for folder in root.iter(NS + "Folder"):
        for pm in folder.iter(NS + "Placemark"):
            folder_of[pm] = text(folder, "name")
    kinds = (("point", f"{NS}Point/{NS}coordinates"),
             ("line", f"{NS}LineString/{NS}coordinates"),
             ("polygon", f"{NS}Polygon/{NS}outerBoundaryIs/{NS}LinearRing/{NS}coordinates"))
    for pm in root.iter(NS + "Placemark"):
        kind, geometry = None, None
        for name, where in kinds:
            found = pm.find(where)
            if found is not None:
                kind = name
                geometry = [[float(v) for v in group.split(",")]
                            for group in (found.text or "").split()]
                break
        coords = pm.find(f"{NS}Point/{NS}coordinates")
        placemarks.append({
            "name": text(pm, "name"),
            "description": text(pm, "description"),
            "style": text(pm, "styleUrl"),
            "coordinates": [[float(v) for v in group.split(",")]
                            for group in (coords.text or "").split()] if coords is not None else None,
            "kind": kind,
            "geometry": geometry,
            "folder": folder_of.get(pm),
        })
    icon = root.find(f".//{NS}Style/{NS}IconStyle/{NS}Icon/{NS}href")
    color = root.find(f".//{NS}Style/{NS}IconStyle/{NS}color")
    result = {
        "ok": True,
        "form": form,
        "entries": entries,
        "line_ends": line_ends(data),
        "bom": data.startswith(b"\xef\xbb\xbf"),
        "root": root.tag,
        "name": text(doc, "name") if doc is not None else None,
        "icon": icon.text if icon is not None else None,
        "color": color.text if color is not None else None,
        "placemarks": placemarks,
    }
    sys.stdout.reconfigure(encoding="utf-8")
    print(json.dumps(result, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())
