#!/usr/bin/env bash
# Peak memory and running time of `velamira-cli convert` writing each form of
# output (TXT, CSV, CSV for Excel, DXF, KML, KMZ) from a generated text of
# WGS84 points just under the command line's 256 MiB limit, and of a DXF plan
# to KMZ when one is given; for the velamira-cli of a build and, to compare in
# the same run, for another one (a built velamira-cli, or a commit built
# here). With WINDOW=1 the same for the window's import, Convert and export of
# such a text just under the window's 64 MiB limit (bench_window_memory).
#
#   bench/export_memory.sh BUILD_DIR [OTHER_CLI | COMMIT]
#
# SIZE_MIB (default 255) sets the size of the text, WINDOW_MIB (default 63.9)
# that of the window's, RUNS (default 1) how often each program runs each
# form (the programs alternate), PLAN a DXF drawing to write as KMZ too,
# FORMS the forms to write (default "txt csv csv-excel dxf kml kmz").
# SHORT=1 writes the shortest lines that convert ("45 25": latitude and
# longitude in whole degrees), SHORT=2 the shortest the recognition takes as
# points at all ("1 2", which all fail), instead of numbered points with
# heights; DESC=N gives numbered points a description of N characters.
# WINDOW_LINES caps the lines of the window's text (the window takes at most
# 300,000). OTHER_WINDOW is another bench_window_memory to compare (built
# here for a COMMIT). PIPE=1 sends TXT, CSV, DXF and KML outputs through a
# pipe into sha1sum instead of a file (a DXF of short lines takes tens of
# GB). MAX_GB (default 8) caps each program's address space, so that a
# program that would take more fails instead of crowding the machine. The
# last column is the SHA-1 of what was written (of the document inside a
# KMZ), the same for both programs when the output is. Needs GNU time
# (/usr/bin/time).
set -euo pipefail

build_dir=${1:?usage: bench/export_memory.sh BUILD_DIR [OTHER_CLI | COMMIT]}
other=${2:-}
size_mib=${SIZE_MIB:-255}
window_mib=${WINDOW_MIB:-63.9}
runs=${RUNS:-1}
plan=${PLAN:-}
forms=${FORMS:-txt csv csv-excel dxf kml kmz}
short=${SHORT:-0}
desc=${DESC:-0}
window_lines=${WINDOW_LINES:-0}
window=${WINDOW:-0}
pipe=${PIPE:-0}
max_kb=$(( ${MAX_GB:-8} * 1024 * 1024 ))
repo=$(cd "$(dirname "$0")/.." && pwd)
new_cli=$(cd "$build_dir" && pwd)/src/cli/velamira-cli
new_window=$(cd "$build_dir" && pwd)/bench/bench_window_memory
[ -x "$new_cli" ] || { echo "no velamira-cli in $build_dir" >&2; exit 2; }
[ "$window" = 0 ] || [ -x "$new_window" ] || { echo "no bench_window_memory in $build_dir" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time, package time)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/velamira-export.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The text: numbered WGS84 points with heights over Moldavia, or short lines
# (see SHORT), one point per line.
make_input() {
  /usr/bin/python3 - "$1" "$2" "$short" "$desc" "${4:-0}" <<'PY'
import random, sys
random.seed(5)
limit = int(float(sys.argv[2]) * (1 << 20)) - 4096
short = sys.argv[3]
desc = (" " + "gard beton " * (int(sys.argv[4]) // 11 + 1))[:int(sys.argv[4])]
max_lines = int(sys.argv[5]) or float("inf")
size, i = 0, 0
with open(sys.argv[1], "w", newline="") as f:
    lines = []
    while True:
        if short == "1":
            line = "%d %d\n" % (random.randint(45, 47), random.randint(23, 27))
        elif short == "2":
            line = "%d %d\n" % (random.randint(1, 9), random.randint(1, 9))
        else:
            line = "%d %.7f %.7f %.1f%s\n" % (i + 1, 46.2 + random.random() * 0.8,
                                              26.0 + random.random(), 100 + (i % 4000) / 10, desc)
        if size + len(line) > limit or i >= max_lines:
            break
        lines.append(line)
        size += len(line)
        i += 1
        if len(lines) == 100000:
            f.write("".join(lines))
            lines = []
    f.write("".join(lines))
PY
  echo "$3 input: $(du -h "$1" | cut -f1), $(wc -l < "$1") points"
}
make_input "$work/input.txt" "$size_mib" "command line"
[ "$window" = 0 ] || make_input "$work/window.txt" "$window_mib" window "$window_lines"

programs=("new=$new_cli")
if [ -n "$other" ] && [ -x "$other" ] && [ -f "$other" ]; then
  programs+=("other=$other")
elif [ -n "$other" ]; then
  mkdir "$work/old-src"
  git -C "$repo" archive "$other" | tar -x -C "$work/old-src"
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  targets=(velamira-cli)
  if [ "$window" != 0 ] && [ -z "${OTHER_WINDOW:-}" ]; then
    # The window's driver, as this tree has it, on the other commit's code.
    cp "$repo/bench/window_memory.cpp" "$work/old-src/bench/"
    grep -q bench_window_memory "$work/old-src/bench/CMakeLists.txt" ||
      printf '%s\n' 'add_executable(bench_window_memory window_memory.cpp)' \
        'target_link_libraries(bench_window_memory PRIVATE velamira_widgets)' \
        'velamira_ship_grid(bench_window_memory)' >> "$work/old-src/bench/CMakeLists.txt"
    targets+=(bench_window_memory)
    OTHER_WINDOW=$work/old-build/bench/bench_window_memory
  fi
  cmake -S "$work/old-src" -B "$work/old-build" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING="$([ "$window" = 0 ] && echo OFF || echo ON)" "${launcher[@]}" >/dev/null
  cmake --build "$work/old-build" -j2 --target "${targets[@]}" >/dev/null
  programs+=("$other=$work/old-build/src/cli/velamira-cli")
fi
windows=("new=$new_window")
# Named as the other command line is.
[ -n "${OTHER_WINDOW:-}" ] && windows+=("$(p=${programs[1]:-other=}; echo "${p%%=*}")=$OTHER_WINDOW")

# What a file holds: its bytes, or for a KMZ the document inside.
digest() {
  case "$1" in
    *.kmz) /usr/bin/python3 -c 'import sys, zipfile, hashlib
print(hashlib.sha1(zipfile.ZipFile(sys.argv[1]).read("doc.kml")).hexdigest())' "$1" ;;
    *) sha1sum < "$1" | cut -d' ' -f1 ;;
  esac
}

# Runs "$@" under GNU time, its address space capped, writing to $out (a
# pipe into sha1sum with PIPE=1, but for a KMZ); prints the row of `label`.
measure() {
  local label=$1 name=$2
  shift 2
  local sum=""
  rm -f "$out" "$work/sum.txt"
  if [ "$pipe" != 0 ] && [[ "$out" != *.kmz ]]; then
    mkfifo "$out"
    sha1sum < "$out" | cut -d' ' -f1 > "$work/sum.txt" &
  fi
  (ulimit -v "$max_kb"; exec /usr/bin/time -v -o "$work/time.txt" "$@") \
    >"$work/stdout.txt" 2>"$work/err.txt" || true
  if [ -p "$out" ]; then
    # A program that failed before opening the pipe leaves its reader waiting.
    dd if=/dev/null of="$out" oflag=nonblock status=none 2>/dev/null || true
    wait
    sum=$(cat "$work/sum.txt")
    [ "$sum" = "$(printf '' | sha1sum | cut -d' ' -f1)" ] && sum=""
  elif [ -s "$out" ]; then
    sum=$(digest "$out")
  fi
  local peak_kb wall user wall_s
  peak_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt")
  user=$(awk -F': ' '/User time/ {print $2}' "$work/time.txt")
  wall_s=$(echo "$wall" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
  [ -n "$sum" ] || sum="FAILED: $(grep -v '^Command\|XDG_RUNTIME' "$work/err.txt" | tail -1 | cut -c1-60)"
  printf '%-12s %-10s %10.1f %10.2f %10.2f  %s\n' "$label" "$name" \
    "$(awk "BEGIN { print $peak_kb / 1024 }")" "$wall_s" "$user" "$sum"
  rm -f "$out"
}

# The ending and the options that ask for a form.
ending_of() { case $1 in csv-excel) echo csv ;; *) echo "$1" ;; esac; }
options_of() { case $1 in csv-excel) echo --csv-excel ;; esac; }

direction=(--to stereo70)
printf '%-12s %-10s %10s %10s %10s  %s\n' output program "peak MB" "wall s" "user s" "output sha1"
for form in $forms; do
  out="$work/out.$(ending_of "$form")"
  for ((r = 0; r < runs; r++)); do
    for entry in "${programs[@]}"; do
      # shellcheck disable=SC2046
      measure "$form" "${entry%%=*}" "${entry#*=}" convert "${direction[@]}" $(options_of "$form") \
        "$work/input.txt" -o "$out"
    done
  done
done
if [ -n "$plan" ]; then
  out="$work/out.kmz"
  for ((r = 0; r < runs; r++)); do
    for entry in "${programs[@]}"; do
      measure "dxf>kmz" "${entry%%=*}" "${entry#*=}" convert "$plan" -o "$out"
    done
  done
fi
if [ "$window" != 0 ]; then
  export QT_QPA_PLATFORM=offscreen
  for form in $forms; do
    out="$work/out.$(ending_of "$form")"
    for ((r = 0; r < runs; r++)); do
      for entry in "${windows[@]}"; do
        # shellcheck disable=SC2046
        measure "window $form" "${entry%%=*}" "${entry#*=}" \
          "$work/window.txt" "$out" $(options_of "$form")
      done
    done
  done
fi
