#!/usr/bin/env bash
# Starts the real program in a fresh Xvfb server, waits for its main window,
# closes it as a window manager would (WM_DELETE_WINDOW) and expects exit 0
# and nothing at all on the program's standard error.
set -u
program=$1
title="VelaMira · Convertor WGS84 ↔ Stereo70"
here=$(cd "$(dirname "$0")" && pwd)

fdfile=$(mktemp)
errfile=$(mktemp)
# Qt warns on standard error when it has no runtime directory of its own.
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$fdfile" "$errfile" "$runtime"' EXIT
for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$fdfile")"
unset QT_QPA_PLATFORM

"$program" 2>"$errfile" &
app=$!
window=""
for _ in $(seq 150); do
  window=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" | awk '{print $1}' | head -n1)
  [ -n "$window" ] && break
  kill -0 $app 2>/dev/null || { echo "program ended before showing its window"; cat "$errfile"; exit 1; }
  sleep 0.2
done
[ -n "$window" ] || { echo "no window titled '$title'"; kill $app; exit 1; }
echo "window $window found"

/usr/bin/python3 "$here/close_window.py" "$window" || { kill $app; exit 1; }
for _ in $(seq 100); do
  kill -0 $app 2>/dev/null || break
  sleep 0.1
done
if kill -0 $app 2>/dev/null; then
  echo "program still running after its window was closed"
  kill $app
  exit 1
fi
wait $app
status=$?
echo "exit status $status"
if [ -s "$errfile" ]; then
  echo "the program wrote to standard error:"
  cat "$errfile"
  exit 1
fi
exit $status
