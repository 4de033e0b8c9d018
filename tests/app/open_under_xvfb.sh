#!/usr/bin/env bash
# The real program started as the desktop's "Open with" starts it, with files
# on its command line, in a fresh Xvfb server: a readable text file and a
# missing one. The missing one must bring up its error box ("Eroare fișier")
# over the main window; once that is answered the window closes cleanly.
set -u
program=$1
title="VelaMira · Convertor WGS84 ↔ Stereo70"
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
chmod 700 "$work"
export XDG_RUNTIME_DIR=$work
printf '101 46.5670 26.9147 142.3 borna\n' >"$work/puncte.txt"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM

"$program" "$work/puncte.txt" "$work/lipsă.txt" 2>"$work/stderr" &
app=$!
window_titled() {
  xwininfo -root -tree 2>/dev/null | grep -F "\"$1\"" | awk '{print $1}' | head -n1
}
wait_window() {
  local w=""
  for _ in $(seq 150); do
    w=$(window_titled "$1")
    # Input focus needs a viewable window, not only an existing one.
    if [ -n "$w" ] && xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$w"
      return 0
    fi
    kill -0 $app 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
window=$(wait_window "$title") || { echo "no main window"; cat "$work/stderr"; kill $app; exit 1; }
box=$(wait_window "Eroare fișier") || { echo "no error box for the missing file"; kill $app; exit 1; }
echo "main window $window, error box $box"
xdotool windowfocus --sync "$box" key Return
for _ in $(seq 50); do [ -z "$(window_titled "Eroare fișier")" ] && break; sleep 0.1; done

/usr/bin/python3 "$here/close_window.py" "$window" || { kill $app; exit 1; }
for _ in $(seq 100); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
if kill -0 $app 2>/dev/null; then
  echo "program still running after its window was closed"
  kill $app
  exit 1
fi
wait $app
status=$?
echo "exit status $status"
if [ -s "$work/stderr" ]; then
  echo "the program wrote to standard error:"
  cat "$work/stderr"
  exit 1
fi
exit $status
