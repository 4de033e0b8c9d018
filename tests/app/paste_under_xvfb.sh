#!/usr/bin/env bash
# The real program in a fresh Xvfb server, pasting into the bulk box text that
# another program serves once (xclip -loops 1), as a clipboard manager or a
# terminal often does: select all, Ctrl+V, nine times over. The window must
# live through it, hold the pasted lines, and close cleanly.
set -u
program=$1
title="VelaMira · Convertor WGS84 ↔ Stereo70"
here=$(cd "$(dirname "$0")" && pwd)
command -v xclip >/dev/null || { echo "xclip is missing"; exit 1; }
. "$here/xvfb_session.sh"

start_xvfb
for i in $(seq 20); do
  printf 'P%d 46.%04d 26.%04d 1%02d.5 borna\n' "$i" "$((5500 + i))" "$((9800 + i))" "$i"
done >"$work/lines.txt"
"$program" 2>"$work/stderr" &
app=$!
window=$(wait_window "$title") || { echo "no main window"; cat "$work/stderr"; kill $app; exit 1; }

# The bulk box lies under the direction bar, across the window.
read -r x y < <(xdotool getwindowgeometry "$window" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
box_y=${BOX_Y:-215}
for round in $(seq 9); do
  xclip -selection clipboard -loops 1 <"$work/lines.txt" &
  server=$!
  sleep 0.3
  xdotool mousemove --window "$window" 300 "$box_y" click 1
  xdotool key --window "$window" ctrl+a ctrl+v
  sleep 0.5
  kill $server 2>/dev/null
  wait $server 2>/dev/null
  if ! kill -0 $app 2>/dev/null; then
    wait $app
    echo "the program died on paste $round (status $?)"
    cat "$work/stderr"
    exit 1
  fi
done

# What the box holds, copied out through the clipboard.
xdotool mousemove --window "$window" 300 "$box_y" click 1
xdotool key --window "$window" ctrl+a ctrl+c
sleep 0.3
xclip -selection clipboard -o >"$work/box.txt" 2>/dev/null
if ! diff <(sed -e '$a\' "$work/lines.txt") <(sed -e '$a\' "$work/box.txt") >/dev/null; then
  echo "the box does not hold the pasted lines:"
  head -n 5 "$work/box.txt"
  kill $app
  exit 1
fi
echo "nine pastes, box holds $(wc -l <"$work/box.txt") lines"
close_and_expect_clean_exit "$window"
