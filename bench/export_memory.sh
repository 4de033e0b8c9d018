#!/usr/bin/env bash
# Peak memory and running time of `velamira-cli convert` writing each form of
# output (TXT, CSV, DXF, KML, KMZ) from a generated text of WGS84 points just
# under the command line's 256 MiB limit, and of a DXF plan to KMZ when one is
# given; for the velamira-cli of a build and, to compare in the same run, for
# another one (a built velamira-cli, or a commit built here).
#
#   bench/export_memory.sh BUILD_DIR [OTHER_CLI | COMMIT]
#
# SIZE_MIB (default 255) sets the size of the text, RUNS (default 1) how often
# each program runs each form (the programs alternate), PLAN a DXF drawing to
# write as KMZ too. The last column is the SHA-1 of what was written (of the
# document inside a KMZ), the same for both programs when the output is.
# Needs GNU time (/usr/bin/time).
set -euo pipefail

build_dir=${1:?usage: bench/export_memory.sh BUILD_DIR [OTHER_CLI | COMMIT]}
other=${2:-}
size_mib=${SIZE_MIB:-255}
runs=${RUNS:-1}
plan=${PLAN:-}
repo=$(cd "$(dirname "$0")/.." && pwd)
new_cli=$(cd "$build_dir" && pwd)/src/cli/velamira-cli
[ -x "$new_cli" ] || { echo "no velamira-cli in $build_dir" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time, package time)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/velamira-export.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Numbered WGS84 points with heights over Moldavia, one per line.
/usr/bin/python3 - "$work/input.txt" "$size_mib" <<'PY'
import random, sys
random.seed(5)
limit = int(sys.argv[2]) * (1 << 20) - 4096
size, i = 0, 0
with open(sys.argv[1], "w", newline="") as f:
    lines = []
    while True:
        line = "%d %.7f %.7f %.1f\n" % (i + 1, 46.2 + random.random() * 0.8,
                                        26.0 + random.random(), 100 + (i % 4000) / 10)
        if size + len(line) > limit:
            break
        lines.append(line)
        size += len(line)
        i += 1
        if len(lines) == 100000:
            f.write("".join(lines))
            lines = []
    f.write("".join(lines))
PY
echo "input: $(du -h "$work/input.txt" | cut -f1), $(wc -l < "$work/input.txt") points"

programs=("new=$new_cli")
if [ -n "$other" ] && [ -x "$other" ] && [ -f "$other" ]; then
  programs+=("other=$other")
elif [ -n "$other" ]; then
  mkdir "$work/old-src"
  git -C "$repo" archive "$other" | tar -x -C "$work/old-src"
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$work/old-src" -B "$work/old-build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    "${launcher[@]}" >/dev/null
  cmake --build "$work/old-build" -j2 --target velamira-cli >/dev/null
  programs+=("$other=$work/old-build/src/cli/velamira-cli")
fi

# What a file holds: its bytes, or for a KMZ the document inside.
digest() {
  case "$1" in
    *.kmz) /usr/bin/python3 -c 'import sys, zipfile, hashlib
print(hashlib.sha1(zipfile.ZipFile(sys.argv[1]).read("doc.kml")).hexdigest())' "$1" ;;
    *) sha1sum < "$1" | cut -d' ' -f1 ;;
  esac
}

jobs=()
for form in txt csv dxf kml kmz; do jobs+=("$work/input.txt=$form"); done
[ -n "$plan" ] && jobs+=("$plan=kmz")

printf '%-8s %-10s %10s %10s %10s  %s\n' output program "peak MB" "wall s" "user s" "output sha1"
for job in "${jobs[@]}"; do
  input=${job%=*}
  form=${job##*=}
  label=$form
  [ "$input" = "$plan" ] && label="dxf>$form"
  for ((r = 0; r < runs; r++)); do
    for entry in "${programs[@]}"; do
      name=${entry%%=*}
      cli=${entry#*=}
      out="$work/out.$form"
      direction=(--to stereo70)
      [ "$input" = "$plan" ] && direction=()
      /usr/bin/time -v -o "$work/time.txt" "$cli" convert "${direction[@]}" "$input" -o "$out" \
        2>"$work/err.txt" || true
      [ -s "$out" ] || { echo "$name wrote no $form: $(tail -1 "$work/err.txt")" >&2; continue; }
      peak_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
      wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt")
      user=$(awk -F': ' '/User time/ {print $2}' "$work/time.txt")
      wall_s=$(echo "$wall" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
      printf '%-8s %-10s %10.1f %10.2f %10.2f  %s\n' "$label" "$name" \
        "$(awk "BEGIN { print $peak_kb / 1024 }")" "$wall_s" "$user" "$(digest "$out")"
      rm -f "$out"
    done
  done
done
