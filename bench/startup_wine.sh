#!/usr/bin/env bash
# Start-up benchmark under Wine: the Windows build's window against a bare Qt
# window built for Windows from bench/bare_window.cpp with the same Qt,
# started alternately in a fresh Wine prefix under Xvfb, ROUNDS times
# (default 7). The bare window is built here when BARE_EXE is not given.
#   bench/startup_wine.sh APP_FOLDER [ROUNDS] [BARE_EXE] [OTHER_APP_FOLDER]
# APP_FOLDER is the unpacked Windows folder (velamira.exe and Qt's DLLs),
# e.g. build-win/VelaMira-<version>-win64 after scripts/check_windows.sh.
# OTHER_APP_FOLDER, when given, adds that folder's program to the same rounds
# (an earlier version, to compare against; BARE_EXE may then be "").
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=$(cd "$1" && pwd)
rounds=${2:-7}
work=$(mktemp -d)
bare=${3:-}
if [ -z "$bare" ]; then
  qt=$(ls -d "${VELAMIRA_WIN_CACHE:-/var/cache/velamira-win-ship}"/*/ | head -n1)
  bare=$work/bench_bare_window.exe
  x86_64-w64-mingw32-g++-posix -O2 -std=c++20 -DUNICODE -D_UNICODE -DQT_NO_DEBUG -w \
    -I"$qt/include" -I"$qt/include/QtCore" -I"$qt/include/QtGui" -I"$qt/include/QtWidgets" \
    "$here/bare_window.cpp" -o "$bare" -L"$qt/lib" -lQt6Widgets -lQt6Gui -lQt6Core -mwindows
fi
# Beside the program, so that both load the same DLLs and plugins.
cp "$bare" "$app/bench_bare_window.exe"
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
xvfb=""
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -f "$app/bench_bare_window.exe"
  rm -rf "$work"
}
trap cleanup EXIT
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
wineboot -i >/dev/null 2>&1
# The wineserver stays up between the starts (it waits a few seconds
# after the last program), as on a desktop where Wine is already running.
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
title="VelaMira · Convertor WGS84 ↔ Stereo70"
programs=("Fereastra de referință=wine '$app/bench_bare_window.exe'" "$title=wine '$app/velamira.exe'")
if [ -n "${4:-}" ]; then
  other=$(cd "$4" && pwd)
  programs+=("$other|$title=wine '$other/velamira.exe'")
fi
/usr/bin/python3 "$here/startup.py" "$rounds" "${programs[@]}"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
