#!/usr/bin/env bash
# The Windows build as a surveyor gets it (Debian 12, as root): the zip and
# the installer built by `scripts/setup.sh windows`, then under Wine, in a
# Wine prefix of its own:
#   - velamira-cli.exe, unpacked into a folder whose name holds Romanian
#     letters and blanks, converts a fixed set of points into every output
#     form, and each file equals the Linux build's (line ends aside, where
#     the format takes the platform's); KMZ archives are compared by their
#     doc.kml, as the archive's own dates differ from run to run; DXF by
#     tests/tools/dxf_same.py, which lets full-precision numbers differ in
#     their last bits;
#   - the window opens under Xvfb with its title (and a screenshot is kept,
#     with Wine's fonts and with Noto Sans standing in for Segoe UI);
#   - the installer installs silently into Program Files, the installed
#     program runs, and the silent uninstaller leaves nothing behind.
# The Linux programs come from $BUILD_DIR (default build/), built if needed.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
title="VelaMira · Convertor WGS84 ↔ Stereo70"

fail() {
  echo "check_windows: $*" >&2
  exit 1
}

started=$(date +%s)
echo "== building the Windows zip and installer"
bash scripts/setup.sh windows
version=$(sed -n 's/^project(VelaMira VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip_file=build-win/VelaMira-$version-win64.zip
setup_file=build-win/VelaMira-$version-setup.exe
[ -f "$zip_file" ] && [ -f "$setup_file" ] || fail "the build wrote no zip or installer"
echo "Windows build: $(($(date +%s) - started)) s"

if [ ! -x "$build_dir/src/cli/velamira-cli" ] || [ ! -x "$build_dir/src/transdatro/transdatro-check" ]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build_dir" --target velamira-cli transdatro-check -j "$(nproc)"
fi
linux_cli=$(cd "$build_dir/src/cli" && pwd)/velamira-cli
linux_check=$(cd "$build_dir/src/transdatro" && pwd)/transdatro-check

work=$(mktemp -d)
xvfb=""
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko: the programs need neither, and Wine would ask for them.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
echo "== Wine prefix"
wineboot -i >/dev/null 2>&1
wineserver -w

echo "== the portable folder"
portable="$work/Măsurători și țăruși"
mkdir -p "$portable"
unzip -q "$zip_file" -d "$portable"
app="$portable/VelaMira-$version-win64"
for f in velamira.exe velamira-cli.exe transdatro-check.exe proj.db qt.conf CITESTE.txt \
  platforms/qwindows.dll styles/qwindowsvistastyle.dll velamira.ico \
  rom_grid3d_25.05.json ROMGEO-LICENSE.txt Qt6Core.dll libproj_9_1.dll libzip.dll licente/LICENTE.txt; do
  [ -f "$app/$f" ] || fail "$f missing from the zip"
done
# Every DLL of the zip has its licence in licente/.
python3 scripts/windows/check_licences.py "$app" || fail "a licence is missing from the zip"

# The same points on both sides: WGS84 for --to stereo70, Stereo70 for
# --to wgs84, and a small KML project (a point, a line and a polygon).
cases="$work/Puncte în lucru"
mkdir -p "$cases"
cp tests/windows/points_wgs84.txt "$cases/puncte wgs84 ș.txt"
cp tests/windows/points_stereo70.txt "$cases/puncte stereo ț.txt"
cp tests/windows/project.kml "$cases/proiect â.kml"

wine_path() { winepath -w "$1" 2>/dev/null; }
run_both() { # input, --to, output name
  local input=$1 to=$2 name=$3
  mkdir -p "$work/linux" "$work/windows"
  # The fixed points hold a few outside the official grid: both builds must
  # refuse the same ones (exit status 1) and convert the rest.
  local linux_status=0 windows_status=0
  "$linux_cli" convert --to "$to" -o "$work/linux/$name" "$input" 2>"$work/linux/$name.err" ||
    linux_status=$?
  [ "$linux_status" -le 1 ] || fail "Linux convert $name: $(cat "$work/linux/$name.err")"
  wine "$app/velamira-cli.exe" convert --to "$to" -o "$(wine_path "$work/windows")\\$name" \
    "$(wine_path "$input")" 2>"$work/windows/$name.err" || windows_status=$?
  [ "$windows_status" = "$linux_status" ] ||
    fail "Windows convert $name: status $windows_status: $(cat "$work/windows/$name.err")"
  tr -d '\r' <"$work/windows/$name.err" | cmp -s - "$work/linux/$name.err" ||
    fail "$name: the reports differ: $(cat "$work/windows/$name.err")"
}
same_bytes() { cmp -s "$work/linux/$1" "$work/windows/$1" || fail "$1 differs from the Linux build's"; }
# DXF: the same lines, but the numbers written with every digit of a double
# (extents, view) may differ in their last bits, as PROJ's results do where
# the two C libraries' trigonometry differs.
same_dxf() {
  python3 tests/tools/dxf_same.py "$work/linux/$1" "$work/windows/$1" >/dev/null ||
    fail "$1 differs from the Linux build's"
}
same_lines() { # the platform's line ends aside
  cmp -s <(tr -d '\r' <"$work/linux/$1") <(tr -d '\r' <"$work/windows/$1") ||
    fail "$1 differs from the Linux build's"
}

echo "== velamira-cli.exe against velamira-cli"
for to in stereo70 wgs84; do
  if [ "$to" = stereo70 ]; then input="$cases/puncte wgs84 ș.txt"; else input="$cases/puncte stereo ț.txt"; fi
  for form in txt csv dxf kml kmz; do
    run_both "$input" "$to" "rezultat $to ă.$form"
  done
  # TXT and CSV carry the same line ends everywhere.
  same_bytes "rezultat $to ă.txt"
  same_bytes "rezultat $to ă.csv"
  same_dxf "rezultat $to ă.dxf"
  # KML: CR LF on Windows, LF elsewhere; the numbers are the same.
  same_lines "rezultat $to ă.kml"
  grep -q $'\r$' "$work/windows/rezultat $to ă.kml" || fail "KML written on Windows without CR LF"
  for side in linux windows; do
    python3 tests/tools/kmz_doc.py "$work/$side/rezultat $to ă.kmz" >"$work/$side/doc-$to.kml"
  done
  same_bytes "doc-$to.kml"
done
run_both "$cases/proiect â.kml" stereo70 "proiect â.dxf"
same_dxf "proiect â.dxf"
# A KMZ read back (libzip, loaded when first needed): the WGS84 points
# written above, to Stereo70.
cp "$work/linux/rezultat wgs84 ă.kmz" "$cases/puncte î.kmz"
run_both "$cases/puncte î.kmz" stereo70 "din kmz î.txt"
same_bytes "din kmz î.txt"
# Standard output, as a pipe: the TXT form, byte for byte.
# (Exit status 1: the points outside the official grid, as above.)
"$linux_cli" convert --to stereo70 "$cases/puncte wgs84 ș.txt" >"$work/linux/stdout.txt" \
  2>/dev/null || [ $? -le 1 ]
wine "$app/velamira-cli.exe" convert --to stereo70 "$(wine_path "$cases/puncte wgs84 ș.txt")" \
  >"$work/windows/stdout.txt" 2>/dev/null || [ $? -le 1 ]
same_bytes stdout.txt
points=$(wc -l <"$work/linux/stdout.txt")
[ "$points" -gt 0 ] || fail "no point converted"
echo "equal: TXT, CSV, DXF, KML, KMZ in both directions, KML to DXF, KMZ read back, standard output ($points points)"

echo "== transdatro-check.exe"
# In its own folder, as the Linux program there: the same report. Named by a
# path with Romanian letters, the folder comes back whole in the report.
(cd "$app" && "$linux_check") >"$work/linux/check.txt" || true
# On a busy machine Wine now and then runs a program that writes nothing at
# all: such a run is repeated once. A report that differs fails at once.
wine_report() { # the report's file, then the command
  local out=$1
  shift
  "$@" 2>"$out.err" | tr -d '\r' >"$out" || true
  [ -s "$out" ] || { "$@" 2>"$out.err" | tr -d '\r' >"$out" || true; }
}
(cd "$app" && wine_report "$work/windows/check.txt" wine ./transdatro-check.exe)
[ -s "$work/windows/check.txt" ] ||
  fail "transdatro-check.exe reported nothing: $(cat "$work/windows/check.txt.err")"
same_bytes check.txt
cat "$work/windows/check.txt"
wine_report "$work/windows/named.txt" wine "$app/transdatro-check.exe" "$(wine_path "$app")"
grep -qF "Măsurători și țăruși" "$work/windows/named.txt" ||
  fail "transdatro-check.exe lost the letters of its argument: $(cat "$work/windows/named.txt")"

# The window, screenshot in $1: with Wine's own fonts, then with a stand-in
# for Segoe UI of about its width named in the registry, as on a Windows
# that lacks it.
window_screenshot() {
  wine "$app/velamira.exe" >/dev/null 2>&1 &
  window=""
  for _ in $(seq 1 90); do
    # xdotool reads the title as UTF-8 (_NET_WM_NAME); xwininfo's WM_NAME
    # cannot hold its "↔".
    for id in $(xdotool search --onlyvisible --name "VelaMira" 2>/dev/null || true); do
      [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ] && window=$id
    done
    [ -n "$window" ] && break
    window=""
    sleep 1
  done
  [ -n "$window" ] || fail "no window titled \"$title\""
  sleep 3
  mkdir -p build-win
  import -display "$display" -window root "$1"
  echo "window $(xwininfo -id "$window" | sed -n 's/.*Width: //p;s/.*Height: //p' | paste -sd x): $1"
  wineserver -k
  wineserver -w
}
echo "== the window under Xvfb"
window_screenshot build-win/window-wine.png
for family in "Segoe UI" "Segoe UI Semibold"; do
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v "$family" /t REG_SZ /d "Noto Sans" /f >/dev/null 2>&1
done
wineserver -w
window_screenshot build-win/window-wine-segoe.png

echo "== the installer"
wine "$setup_file" /S
wineserver -w
installed="$WINEPREFIX/drive_c/Program Files/VelaMira"
[ -f "$installed/velamira.exe" ] && [ -f "$installed/velamira-instalat.txt" ] &&
  [ -f "$installed/Dezinstalare.exe" ] || fail "the installer left no program in Program Files"
[ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/VelaMira.lnk" ] ||
  fail "no Start-menu entry"
python3 scripts/windows/check_licences.py "$installed" || fail "a licence is missing from the installation"
wine 'C:\Program Files\VelaMira\velamira-cli.exe' convert --to stereo70 \
  "$(wine_path "$cases/puncte wgs84 ș.txt")" >"$work/windows/installed.txt" 2>/dev/null ||
  [ $? -le 1 ]
cmp -s "$work/windows/installed.txt" "$work/linux/stdout.txt" ||
  fail "the installed velamira-cli.exe gives other numbers"
wine reg query 'HKLM\Software\Classes\.kml\OpenWithProgids' 2>/dev/null | grep -q VelaMira.kml ||
  fail "VelaMira is not among the programs that open .kml files"
wine 'C:\Program Files\VelaMira\Dezinstalare.exe' /S
wineserver -w
for _ in $(seq 1 20); do [ -e "$installed" ] || break; sleep 1; done
[ ! -e "$installed" ] || fail "left in Program Files: $(cd "$installed" && find . | head)"
[ ! -e "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/VelaMira.lnk" ] ||
  fail "the Start-menu entry stays"
if wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VelaMira' >/dev/null 2>&1; then
  fail "the uninstall entry stays in the registry"
fi
echo "installed, ran and removed"
echo "check_windows: all passed in $(($(date +%s) - started)) s"
