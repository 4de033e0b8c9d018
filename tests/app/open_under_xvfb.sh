#!/usr/bin/env bash
# The real program started as the desktop's "Open with" starts it, with files
# on its command line, in a fresh Xvfb server: a readable text file and a
# missing one. The missing one must bring up its error box ("Eroare fișier")
# over the main window; once that is answered the window closes cleanly.
set -u
program=$1
title="VelaMira · Convertor WGS84 ↔ Stereo70"
here=$(cd "$(dirname "$0")" && pwd)

. "$here/xvfb_session.sh"

start_xvfb
printf '101 46.5670 26.9147 142.3 borna\n' >"$work/puncte.txt"
"$program" "$work/puncte.txt" "$work/lipsă.txt" 2>"$work/stderr" &
app=$!
window=$(wait_window "$title") || { echo "no main window"; cat "$work/stderr"; kill $app; exit 1; }
box=$(wait_window "Eroare fișier") || { echo "no error box for the missing file"; kill $app; exit 1; }
echo "main window $window, error box $box"
xdotool windowfocus --sync "$box" key Return
for _ in $(seq 50); do [ -z "$(window_titled "Eroare fișier")" ] && break; sleep 0.1; done

close_and_expect_clean_exit "$window"
