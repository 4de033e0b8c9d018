#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo: accepted by Debian's
# validators without a remark, and saying what the menu and "Open with" need.
# Arguments: the desktop entry, the metainfo as the build configured it.
set -u
desktop=$1
metainfo=$2
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate refused the entry"
[ -z "$out" ] || fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli refused the metainfo: $out"
grep -qE '^(E|W):' <<<"$out" && fail "appstreamcli: $out"

# Key=value lines of the [Desktop Entry] group, exactly as written.
for line in 'Type=Application' 'Exec=velamira %F' 'Icon=velamira' 'Terminal=false' \
  'Categories=Science;Geography;' \
  'MimeType=application/vnd.google-earth.kml+xml;application/vnd.google-earth.kmz;'; do
  grep -qxF "$line" "$desktop" || fail "desktop entry lacks '$line'"
done
grep -qE '^Comment\[ro\]=.+' "$desktop" || fail "desktop entry lacks a Romanian comment"

# The metainfo, read by an XML reader rather than by its layout.
/usr/bin/python3 - "$metainfo" <<'PY' || status=1
import sys
import xml.etree.ElementTree as ET

LANG = "{http://www.w3.org/XML/1998/namespace}lang"
root = ET.parse(sys.argv[1]).getroot()
problems = []
summaries = {s.get(LANG, "en"): s.text for s in root.findall("summary")}
if set(summaries) != {"en", "ro"} or not all(summaries.values()):
    problems.append(f"summaries in English and Romanian expected, found {summaries}")
if root.findtext("id") != "ro.orvanta.VelaMira":
    problems.append("component id")
if root.findtext("launchable") != "ro.orvanta.VelaMira.desktop":
    problems.append("launchable desktop entry")
images = [i.text for i in root.iter("image")]
if not images or not all(i and i.startswith("https://") for i in images):
    problems.append(f"screenshot image expected, found {images}")
for p in problems:
    print("FAIL: metainfo:", p)
sys.exit(1 if problems else 0)
PY
exit $status
