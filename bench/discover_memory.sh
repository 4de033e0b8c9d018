#!/usr/bin/env bash
# Peak memory and running time of `velamira-cli discover` over a generated
# file of 1 GB of mixed point lines, for the velamira-cli of a build and, to
# compare in the same run, for one built from another commit.
#
#   bench/discover_memory.sh BUILD_DIR [COMMIT]
#
# SIZE_MB (default 1024) sets the size of the file, RUNS (default 2) how often
# each program runs; the runs alternate. Needs GNU time (/usr/bin/time). The
# file and the other commit's build live in a temporary folder removed at exit.
set -euo pipefail

build_dir=${1:?usage: bench/discover_memory.sh BUILD_DIR [COMMIT]}
commit=${2:-}
size_mb=${SIZE_MB:-1024}
runs=${RUNS:-2}
repo=$(cd "$(dirname "$0")/.." && pwd)
new_cli=$(cd "$build_dir" && pwd)/src/cli/velamira-cli
[ -x "$new_cli" ] || { echo "no velamira-cli in $build_dir" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time, package time)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/velamira-discover.XXXXXX")
trap 'rm -rf "$work"' EXIT

# One MiB of the lines a surveyor's files and pasted lists hold, repeated.
/usr/bin/python3 - "$work/block.txt" <<'PY'
import sys
forms = [
    "P{i} 46.{n} 26.{n} 142.3",
    "{i} 46,{n} 26,{n} 312,45",
    "{i},46.{n},26.{n},98.2,gard beton",
    "S{i}; 564814.{n}; 646876.{n}; 142.3; stalp nr 5",
    "https://www.google.com/maps/place/Suceava/@46.56{n},26.98{n},17z/"
    "data=!3m1!4b1!4m6!3m5!1s0x4734c9:0x7d3!8m2!3d46.5575817!4d26.9807908",
    "https://maps.google.com/?q=46.5575817,26.{n}",
    "P{i} 46°33′27.3″N 26°58′50.8″E cota {n}",
    "47 39 05,{i} N 26 15 18,{n} E",
    "# comentariu {i} {n}",
    "{i}\t46.{n}\t26.{n}",
]
out, size, i = [], 0, 0
while size < 1 << 20:
    line = forms[i % len(forms)].format(i=i, n=100000 + i % 900000) + "\r\n"
    out.append(line)
    size += len(line.encode())
    i += 1
open(sys.argv[1], "w", encoding="utf-8", newline="").write("".join(out))
PY
for ((k = 0; k < size_mb; k++)); do cat "$work/block.txt"; done > "$work/input.txt"
echo "input: $(du -h "$work/input.txt" | cut -f1), $(wc -l < "$work/input.txt") lines"

programs=("new=$new_cli")
if [ -n "$commit" ]; then
  mkdir "$work/old-src"
  git -C "$repo" archive "$commit" | tar -x -C "$work/old-src"
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$work/old-src" -B "$work/old-build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    "${launcher[@]}" >/dev/null
  cmake --build "$work/old-build" -j2 --target velamira-cli >/dev/null
  programs+=("$commit=$work/old-build/src/cli/velamira-cli")
fi

printf '%-10s %10s %10s %10s %10s  %s\n' program "peak MB" "wall s" "user s" "system s" "output sha1"
for ((r = 0; r < runs; r++)); do
  for entry in "${programs[@]}"; do
    label=${entry%%=*}
    cli=${entry#*=}
    sum=$(/usr/bin/time -v -o "$work/time.txt" "$cli" discover --mode wgs84 "$work/input.txt" | sha1sum)
    peak_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt")
    user=$(awk -F': ' '/User time/ {print $2}' "$work/time.txt")
    system=$(awk -F': ' '/System time/ {print $2}' "$work/time.txt")
    wall_s=$(echo "$wall" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
    printf '%-10s %10.1f %10.2f %10.2f %10.2f  %s\n' "$label" "$(awk "BEGIN { print $peak_kb / 1024 }")" \
      "$wall_s" "$user" "$system" "${sum%% *}"
  done
done
