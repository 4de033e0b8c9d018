#!/usr/bin/env bash
# Starts the real program in a fresh Xvfb server, waits for its main window,
# closes it as a window manager would (WM_DELETE_WINDOW) and expects exit 0
# and nothing at all on the program's standard error.
set -u
program=$1
title="VelaMira · Convertor WGS84 ↔ Stereo70"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_session.sh"

start_xvfb
"$program" 2>"$work/stderr" &
app=$!
window=$(wait_window "$title") || {
  echo "no window titled '$title'"
  cat "$work/stderr"
  kill $app 2>/dev/null
  exit 1
}
echo "window $window found"
close_and_expect_clean_exit "$window"
