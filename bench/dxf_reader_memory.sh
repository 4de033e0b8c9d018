#!/usr/bin/env bash
# Peak memory of reading large DXF plans (bench/dxf_memory_plans.py writes
# them): velamira-cli convert PLAN -o PLAN.kml, and the window's DXF import,
# conversion and export (bench_window_memory), each under /usr/bin/time. The
# builds named alternate in every round, RUNS rounds (default 3); prints each
# run's peak and the median with its range per build and input.
#
#   bench/dxf_reader_memory.sh PLANS_DIR BUILD_DIR [BUILD_DIR...]
set -euo pipefail
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

plans=$(cd "${1:?usage: bench/dxf_reader_memory.sh PLANS_DIR BUILD_DIR...}" && pwd)
shift
runs=${RUNS:-3}
inputs=${INPUTS:-points_lines lines_16m lines_17m lines_19m lines_21m stereo_12m plan_1m}
work=$(mktemp -d "${TMPDIR:-/tmp}/velamira-dxfmem.XXXXXX")
trap 'rm -rf "$work"' EXIT

declare -A peaks
for ((r = 0; r < runs; r++)); do
  for build in "$@"; do
    for plan in $inputs; do
      in=$plans/$plan.dxf
      /usr/bin/time -f '%M' -o "$work/time" "$build/src/cli/velamira-cli" convert "$in" \
        -o "$work/out.kml" >/dev/null 2>"$work/said" || true
      cli_peak=$(tail -1 "$work/time")
      cli_said=$(head -1 "$work/said" | cut -c1-90)
      # The whole process's peak: a refused import prints none of its own.
      window=$(/usr/bin/time -f '%M' -o "$work/time" "$build/bench/bench_window_memory" "$in" \
        "$work/out.dxf" 2>&1 | tail -1 || true)
      window_peak=$(bc <<<"scale=1; $(tail -1 "$work/time") / 1024")
      printf '%-44s %-14s cli %7.1f MB  window %7s MB  (%s | %s)\n' "$build" "$plan" \
        "$(bc <<<"scale=1; $cli_peak / 1024")" "${window_peak:-?}" "$cli_said" "${window:0:70}"
      peaks["$build $plan cli"]+="$(bc <<<"scale=1; $cli_peak / 1024") "
      peaks["$build $plan window"]+="${window_peak:-0} "
    done
  done
done
for key in "${!peaks[@]}"; do
  sorted=$(tr ' ' '\n' <<<"${peaks[$key]}" | grep . | sort -n | tr '\n' ' ')
  read -ra v <<<"$sorted"
  printf '%-70s median %7s MB  range %s .. %s\n' "$key" "${v[$((${#v[@]} / 2))]}" "${v[0]}" "${v[-1]}"
done | sort
