#!/usr/bin/env bash
# Peak memory of the window (bench_window_memory) importing, converting and
# exporting a table as full as it takes: a text of 300,000 WGS84 points (the
# yardstick), a KMZ project and a DXF plan of the same points, and a KMZ of
# 1,000,000 points the window refuses. The project and the plan are written
# by velamira-cli convert from the text, as the window would export them.
# The programs alternate, RUNS rounds (default 3); prints each run's peak and
# the median with its range per input.
#
#   bench/window_rows_memory.sh BUILD_DIR
#
# OUT (default dxf) is the ending of the file each import is exported to.
set -euo pipefail
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

build_dir=$(cd "${1:?usage: bench/window_rows_memory.sh BUILD_DIR}" && pwd)
runs=${RUNS:-3}
out_ending=${OUT:-dxf}
cli=$build_dir/src/cli/velamira-cli
window=$build_dir/bench/bench_window_memory
[ -x "$cli" ] && [ -x "$window" ] || { echo "no velamira-cli or bench_window_memory in $build_dir" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/velamira-rows.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Numbered WGS84 points with heights over Moldavia, one per line.
make_text() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import random, sys
random.seed(5)
with open(sys.argv[1], "w") as f:
    f.writelines("%d %.7f %.7f %.1f\n" % (i + 1, 46.2 + random.random() * 0.8,
                                         26.0 + random.random(), 100 + (i % 4000) / 10)
                 for i in range(int(sys.argv[2])))
PY
}
make_text "$work/points.txt" 300000
make_text "$work/million.txt" 1000000
"$cli" convert --to stereo70 -o "$work/points.kmz" "$work/points.txt" >/dev/null
"$cli" convert --to stereo70 -o "$work/points.dxf" "$work/points.txt" >/dev/null
"$cli" convert --to stereo70 -o "$work/million.kmz" "$work/million.txt" >/dev/null
rm "$work/million.txt"
for f in points.txt points.kmz points.dxf million.kmz; do
  echo "input $f: $(du -h "$work/$f" | cut -f1)"
done

inputs=(points.txt points.kmz points.dxf million.kmz)
declare -A peaks
for ((r = 1; r <= runs; r++)); do
  for f in "${inputs[@]}"; do
    rm -f "$work/out.$out_ending"
    "$window" "$work/$f" "$work/out.$out_ending" >"$work/log.txt" 2>"$work/err.txt" ||
      { cat "$work/err.txt" >&2; exit 1; }
    peak=$(grep -o 'peak [0-9.]* MB' "$work/log.txt" | tail -1 | cut -d' ' -f2)
    rows=$(grep -o '^[0-9]* rows' "$work/log.txt" | cut -d' ' -f1 || true)
    grep -q '^refused' "$work/log.txt" && rows=refused
    printf 'run %d %-12s %8s MB  (%s; load %s)\n' "$r" "$f" "$peak" "${rows:-?}" \
      "$(cut -d' ' -f1-3 /proc/loadavg)"
    peaks[$f]+="$peak "
  done
done
echo
for f in "${inputs[@]}"; do
  printf '%-12s %s\n' "$f" "$(printf '%s\n' ${peaks[$f]} | sort -g | awk '
    { v[NR] = $1 } END { printf "median %.1f MB, range %.1f-%.1f MB", v[int((NR + 1) / 2)], v[1], v[NR] }')"
done
