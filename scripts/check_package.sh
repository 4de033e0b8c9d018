#!/usr/bin/env bash
# The Debian package as a user gets it (Debian 12, as root, after a build in
# $BUILD_DIR, default build/): built with cpack, checked for build paths and
# test files, installed with apt, its programs run from /usr/bin, the window
# opened under Xvfb with its icon and a profile saved through the menu into
# the per-user folder, then the package purged and nothing of it left.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)
build_dir=$(cd "${BUILD_DIR:-build}" && pwd)
title="VelaMira · Convertor WGS84 ↔ Stereo70"

fail() {
  echo "check_package: $*" >&2
  exit 1
}

work=$(mktemp -d)
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  if dpkg-query -W -f='${Status}' velamira 2>/dev/null | grep -q "installed"; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq velamira >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# An earlier run that stopped half-way must not hide a problem of this one.
if dpkg-query -W velamira >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq velamira >/dev/null
fi

echo "== building the package"
rm -f "$build_dir"/velamira_*.deb
(cd "$build_dir" && cpack -G DEB >"$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$build_dir"/velamira_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one velamira_*.deb in $build_dir"
deb=${debs[0]}
dpkg-deb -f "$deb" Package Version Maintainer Depends

echo "== contents: no build paths, no test files"
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
files=$(grep -v '/$' "$work/contents")
if grep -Ei 'test|fixture|gtest|\.py$' <<<"$files"; then fail "test files in the package"; fi
dpkg-deb -x "$deb" "$work/tree"
if grep -rlaF -e "$source_dir" -e "$build_dir" "$work/tree"; then fail "build paths in the package"; fi
for f in /usr/bin/velamira /usr/bin/velamira-cli /usr/bin/transdatro-check \
  /usr/share/applications/ro.orvanta.VelaMira.desktop \
  /usr/share/metainfo/ro.orvanta.VelaMira.metainfo.xml \
  /usr/share/icons/hicolor/256x256/apps/velamira.png /usr/share/velamira/icon_256.png; do
  grep -qxF "$f" <<<"$files" || fail "$f missing from the package"
done
dpkg-deb -f "$deb" Depends | grep -q 'proj-data' || fail "proj-data not among the dependencies"
for lib in libproj25 libzip4; do # loaded at run time, not linked
  dpkg-deb -f "$deb" Depends | grep -q "$lib" || fail "$lib not among the dependencies"
done
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "library dependencies not computed"

echo "== installing"
(cd "$(dirname "$deb")" && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$(basename "$deb")") \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install failed"; }
[ "$(command -v velamira)" = /usr/bin/velamira ] || fail "velamira is not /usr/bin/velamira"
desktop-file-validate /usr/share/applications/ro.orvanta.VelaMira.desktop
appstreamcli validate --no-net /usr/share/metainfo/ro.orvanta.VelaMira.metainfo.xml >/dev/null

echo "== the installed command-line programs"
point=$(/usr/bin/velamira-cli point "46°33′27.3″N 26°58′50.8″E")
echo "$point"
grep -q '"lat": 46.557' <<<"$point" || fail "velamira-cli point: unexpected answer"
mkdir "$work/empty"
grid=$(/usr/bin/transdatro-check "$work/empty")
echo "$grid"
grep -q 'TransDatRO negasit' <<<"$grid" || fail "transdatro-check: unexpected answer"
# The official transformation on the national grid the package ships.
official=$(printf 'C 46.5575817 26.9807908\n' | /usr/bin/velamira-cli convert --to stereo70)
echo "$official"
[ "$official" = "C 651967.607 563892.154" ] || fail "velamira-cli convert: unexpected answer"

echo "== the installed program under Xvfb"
home="$work/home"
runtime="$work/runtime"
mkdir -p "$home" "$runtime"
chmod 700 "$runtime"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
# A private user: its own home, configuration and runtime folders.
env -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$runtime" \
  PROJ_DATA=/usr/share/proj /usr/bin/velamira >"$work/app.log" 2>&1 &
app=$!

window_titled() { # the first top-level window with this exact title
  xwininfo -root -tree 2>/dev/null | grep -F "\"$1\"" | awk '{print $1}' | head -n1
}
wait_window() { # until the window is mapped: input focus needs a viewable window
  local w=""
  for _ in $(seq "${2:-100}"); do
    w=$(window_titled "$1")
    if [ -n "$w" ] && xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$w"
      return 0
    fi
    kill -0 "$app" 2>/dev/null || { cat "$work/app.log" >&2; fail "the program ended"; }
    sleep 0.2
  done
  return 1
}
window=$(wait_window "$title") || fail "no window titled '$title'"
echo "window $window"
sleep 1 # the start-up message and the first paint
# No image lies beside /usr/bin/velamira: the icon comes from /usr/share/velamira.
icon=$(xprop -id "$window" _NET_WM_ICON)
sizes=$(grep -o 'Icon ([0-9]* x [0-9]*)' <<<"$icon" | tr '\n' ' ' || true)
[ -n "$sizes" ] || fail "the window has no icon: ${icon:0:200}"
echo "window icon: $sizes"

# "Fișier" → "Salvează setările ca profil…", name "Teren", then the confirmation.
# A busy machine may open the menu late: a missed attempt is closed and repeated.
prompt=""
for _ in 1 2 3; do
  xdotool mousemove --window "$window" 24 12 click 1
  sleep 1
  xdotool key Down Return
  prompt=$(wait_window "Salvează profil" 25) && break
  xdotool key Escape
done
[ -n "$prompt" ] || fail "the prompt \"Salvează profil\" did not open"
xdotool windowfocus --sync "$prompt" type --delay 20 "Teren"
xdotool key Return
saved=$(wait_window "Profil salvat") || fail "no confirmation \"Profil salvat\""
xdotool windowfocus --sync "$saved" key Return
profiles="$home/.config/Orvanta/VelaMira/velamira_profiles.json"
for _ in $(seq 50); do [ -f "$profiles" ] && break; sleep 0.1; done
[ -f "$profiles" ] || fail "no profile saved in $profiles"
grep -q '"Teren"' "$profiles" || fail "the profile is not in $profiles"
[ ! -e /usr/bin/velamira_profiles.json ] || fail "a profiles file was written into /usr/bin"
echo "profile saved in ~/.config/Orvanta/VelaMira/"

/usr/bin/python3 tests/app/close_window.py "$window"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the program still runs after its window was closed"
wait "$app" || fail "the program ended with status $?"
app=""
if [ -s "$work/app.log" ]; then
  cat "$work/app.log"
  fail "the installed program wrote to its standard error"
fi

echo "== removing"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq velamira >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get purge failed"; }
dpkg-query -W velamira >/dev/null 2>&1 && fail "velamira still known to dpkg"
while read -r f; do
  [ -e "$f" ] && [ ! -d "$f" ] && fail "$f left after removal"
done <<<"$files"
[ ! -e /usr/share/velamira ] || fail "/usr/share/velamira left after removal"
echo "package check passed"
