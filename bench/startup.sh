#!/usr/bin/env bash
# Start-up benchmark: VelaMira's window against a bare Qt window with one
# label (bench_bare_window, built with the benchmarks) and the same label
# sized from its text before it shows (--measured: what setting up the fonts
# costs any window laid out from its texts), started alternately under a
# fresh Xvfb, ROUNDS times (default 7), each polled every 10 ms until
# its window is visible. Prints every time, medians, ranges and the ratio.
#   bench/startup.sh [BUILD_DIR] [ROUNDS] [OTHER_BUILD_DIR]
# OTHER_BUILD_DIR, when given, adds that build's program to the same rounds
# (an earlier version, to compare against).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
rounds=${2:-7}
source "$here/../tests/app/xvfb_session.sh"
start_xvfb
# A private home: no saved profile or setting of the user's changes the start.
mkdir -p "$work/home"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config PROJ_DATA=/usr/share/proj
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
title="VelaMira · Convertor WGS84 ↔ Stereo70"
programs=("Fereastra de referință=$build/bench/bench_bare_window"
  "Fereastra măsurată=$build/bench/bench_bare_window --measured" "$title=$build/src/app/velamira")
[ -n "${3:-}" ] && programs+=("$(cd "$3" && pwd)|$title=$3/src/app/velamira")
/usr/bin/python3 "$here/startup.py" "$rounds" "${programs[@]}"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
