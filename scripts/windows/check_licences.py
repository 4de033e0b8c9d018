#!/usr/bin/env python3
"""Checks the licences of a Windows folder of VelaMira (unpacked zip or
installed program): every DLL in it is named by exactly one component of
licente/LICENTE.txt, each component's licence folder holds its texts, Qt's
entry says where its source is and that its DLLs may be replaced, and what
is compiled in (nlohmann-json) or shipped as data (the RomGEO grid) has its
licence too. Prints the problems and exits 1 when there are any."""
import pathlib
import sys


def read_index(path):
    """The components: title and their "Key: value" fields, in order."""
    components = []
    for line in path.read_text(encoding="utf-8").replace("\r\n", "\n").split("\n"):
        if not line.strip():
            continue
        if not line.startswith(" "):
            components.append({"title": line, "notes": ""})
        elif components:
            key, sep, value = line.strip().partition(":")
            if sep and key in ("Licență", "Texte", "Fișiere", "Sursa"):
                components[-1][key] = value.strip()
            else:
                components[-1]["notes"] += line.strip() + " "
    # The header lines come first, without fields.
    return [c for c in components if "Texte" in c]


def main(folder):
    folder = pathlib.Path(folder)
    licences = folder / "licente"
    index = licences / "LICENTE.txt"
    if not index.is_file():
        print(f"FAIL: no {index.relative_to(folder)}")
        return 1
    components = read_index(index)
    problems = []
    named = {}
    for c in components:
        for key in ("Licență", "Fișiere", "Sursa"):
            if not c.get(key):
                problems.append(f"{c['title']}: no {key}")
        texts = folder / c["Texte"]
        if not texts.is_dir() or not any(f.stat().st_size for f in texts.iterdir()):
            problems.append(f"{c['title']}: no licence text in {c['Texte']}")
        for name in c.get("Fișiere", "").split():
            if name.endswith(".dll"):
                named.setdefault(name, []).append(c["title"])

    dlls = sorted(p.relative_to(folder).as_posix() for p in folder.rglob("*.dll"))
    if not dlls:
        problems.append("no DLL in the folder")
    for dll in dlls:
        owners = named.get(dll, [])
        if len(owners) != 1:
            problems.append(f"{dll}: named by {len(owners)} components of the index")
    for dll in named:
        if dll not in dlls:
            problems.append(f"{dll}: in the index but not in the folder")

    qt = [c for c in components if c["title"].startswith("Qt ")]
    if len(qt) != 1:
        problems.append("no single Qt component")
    else:
        qt = qt[0]
        if not (folder / qt["Texte"] / "LGPL-3.0-only.txt").is_file():
            problems.append("Qt: no LGPL-3.0 text")
        if "qt6-base" not in qt.get("Sursa", ""):
            problems.append("Qt: the index does not say where its source is")
        if "înlocui" not in qt["notes"]:
            problems.append("Qt: the index does not say that its DLLs may be replaced")
    for wanted in ("nlohmann-json", "RomGEO"):
        if not any(wanted in c["title"] for c in components):
            problems.append(f"no entry for {wanted}")
    listed = {pathlib.PurePosixPath(c["Texte"]).name for c in components}
    for sub in sorted(p.name for p in licences.iterdir() if p.is_dir()):
        if sub not in listed:
            problems.append(f"licente/{sub}/ is named by no entry of the index")

    for p in problems:
        print(f"FAIL: licences: {p}")
    if not problems:
        print(f"licences: {len(dlls)} DLLs, each with its licence in licente/ "
              f"({len(components)} components)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
