#!/usr/bin/env python3
"""Prints the doc.kml of a KMZ file, after checking that it is the archive's
one entry, deflated. Used to compare KMZ files whose archive dates differ."""
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1]) as archive:
    entries = archive.infolist()
    if [e.filename for e in entries] != ["doc.kml"]:
        sys.exit(f"{sys.argv[1]}: entries {[e.filename for e in entries]}, not doc.kml alone")
    if entries[0].compress_type != zipfile.ZIP_DEFLATED:
        sys.exit(f"{sys.argv[1]}: doc.kml is not deflated")
    sys.stdout.buffer.write(archive.read("doc.kml"))
