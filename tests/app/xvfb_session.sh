# Sourced by the tests that start the real program under Xvfb. The caller
# sets `here` (this folder) and `app` (the program's process) as it goes.

# Starts a fresh Xvfb server and points DISPLAY at it. $work is a private
# folder, removed at exit; it is also Qt's runtime folder, since Qt warns on
# standard error when it has none of its own.
start_xvfb() {
  work=$(mktemp -d)
  chmod 700 "$work"
  export XDG_RUNTIME_DIR=$work
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")"
  unset QT_QPA_PLATFORM
}

window_titled() {
  xwininfo -root -tree 2>/dev/null | grep -F "\"$1\"" | awk '{print $1}' | head -n1
}

# Waits until the window titled $1 is viewable (input focus needs a viewable
# window, not only an existing one) and prints its id; fails when the
# program ends first or the window never comes.
wait_window() {
  local w=""
  for _ in $(seq 150); do
    w=$(window_titled "$1")
    if [ -n "$w" ] && xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$w"
      return 0
    fi
    kill -0 $app 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# Closes window $1 as a window manager would (WM_DELETE_WINDOW) and ends the
# test: status 0 only when the program exits with 0 and wrote nothing at all
# to its standard error, kept in $work/stderr.
close_and_expect_clean_exit() {
  /usr/bin/python3 "$here/close_window.py" "$1" || { kill $app; exit 1; }
  for _ in $(seq 100); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
  if kill -0 $app 2>/dev/null; then
    echo "program still running after its window was closed"
    kill $app
    exit 1
  fi
  wait $app
  local status=$?
  echo "exit status $status"
  if [ -s "$work/stderr" ]; then
    echo "the program wrote to standard error:"
    cat "$work/stderr"
    exit 1
  fi
  exit $status
}
