#!/usr/bin/env bash
# Every place that shows the version shows the project's: the three programs'
# --version (on standard output, status 0), the AppStream release and the
# Debian package's version.
set -u
version=$1 velamira=$2 cli=$3 check=$4 metainfo=$5 cpack_config=$6
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

for run in "VelaMira|$velamira" "velamira-cli|$cli" "transdatro-check|$check"; do
  name=${run%%|*}
  program=${run#*|}
  # No display: the window program answers before it needs one.
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" --version 2>&1)
  code=$?
  [ "$code" = 0 ] || fail "$name --version: status $code: $out"
  [ "$out" = "$name $version" ] || fail "$name --version printed '$out', expected '$name $version'"
done

/usr/bin/python3 - "$metainfo" "$version" <<'PY' || status=1
import sys
import xml.etree.ElementTree as ET

releases = [r.get("version") for r in ET.parse(sys.argv[1]).getroot().iter("release")]
if not releases or releases[0] != sys.argv[2]:
    print(f"FAIL: the newest AppStream release is {releases[:1]}, expected {sys.argv[2]}")
    sys.exit(1)
PY
grep -qxF "set(CPACK_PACKAGE_VERSION \"$version\")" "$cpack_config" ||
  fail "the Debian package's version is not $version: $(grep CPACK_PACKAGE_VERSION "$cpack_config")"
exit $status
