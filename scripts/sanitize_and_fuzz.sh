#!/usr/bin/env bash
# CI, after the normal build and tests: builds the program, its tests and the
# fuzz harnesses with AddressSanitizer and UndefinedBehaviorSanitizer (clang,
# build directory build-sanitize): one build serves the tests and the fuzzing.
# It runs every test, then each fuzz harness on a copy of its seed corpus for
# an equal share of FUZZ_BUDGET seconds (240, at least 15 s each; FUZZ_SECONDS
# sets the time of each instead), and has every sample of the DXF harness's
# drawings read by tests/tools/dxf_summary.py.
# Any sanitizer report, fuzz finding or failed check fails the step.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD_DIR=${SANITIZE_BUILD_DIR:-build-sanitize}
FUZZ_BUDGET=${FUZZ_BUDGET:-240}
DXF_SAMPLES=${DXF_SAMPLES:-40}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Third-party leaks only; see the file.
export LSAN_OPTIONS=suppressions=$ROOT/scripts/sanitizer/lsan.supp:print_suppressions=0

step_start=$SECONDS
step() {
  echo "== $1 (after $((SECONDS - step_start)) s)"
}

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

step "configure $BUILD_DIR with clang"
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELAMIRA_FUZZ=ON "${launcher[@]}" >/dev/null
step "build"
cmake --build "$BUILD_DIR" -j "$(nproc)"

step "tests under the sanitizers"
# One at a time: a few widget tests wait on the program's real 50 and 200 ms
# timers, which an instrumented build sharing its cores can overrun.
(cd "$BUILD_DIR" && ctest --output-on-failure -j 1)
BIN=$(cd "$BUILD_DIR" && pwd)

# A new harness shortens the others' share, so the whole run stays bounded.
harnesses=$(grep -c . "$BUILD_DIR/fuzz/harnesses.txt")
if [ -z "${FUZZ_SECONDS:-}" ]; then
  FUZZ_SECONDS=$((FUZZ_BUDGET / harnesses))
  [ "$FUZZ_SECONDS" -ge 15 ] || FUZZ_SECONDS=15
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
summary=()
while read -r harness corpus; do
  step "fuzz $harness for $FUZZ_SECONDS s"
  mkdir -p "$work/$harness/corpus" "$work/$harness/findings"
  cp -r "$corpus"/. "$work/$harness/corpus/"
  log=$work/$harness/log
  # Findings are written to the temporary folder, never into the repository.
  if ! (cd "$work/$harness" && "$BIN/fuzz/$harness" -max_total_time="$FUZZ_SECONDS" \
          -timeout=30 -print_final_stats=1 -artifact_prefix="$work/$harness/findings/" \
          corpus >"$log" 2>&1); then
    tail -n 60 "$log"
    echo "FAIL: $harness found a fault; the input is in the log above" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  summary+=("$harness: $runs executions in $FUZZ_SECONDS s, corpus $(ls "$work/$harness/corpus" | wc -l) inputs")
done <"$BUILD_DIR/fuzz/harnesses.txt"

step "DXF drawings of the fuzz corpus read by ezdxf"
drawings=$work/drawings
mkdir -p "$drawings"
mapfile -t sample < <(ls "$work/fuzz_dxf_points/corpus" | shuf -n "$DXF_SAMPLES" --random-source=<(yes))
(cd "$work/fuzz_dxf_points/corpus" &&
  VELAMIRA_FUZZ_DXF_OUT=$drawings "$BIN/fuzz/fuzz_dxf_points" "${sample[@]}" \
    >"$work/dxf_runs.log" 2>&1) || { tail -n 40 "$work/dxf_runs.log"; exit 1; }
checked=0
for f in "$drawings"/*.dxf; do
  [ -e "$f" ] || continue
  if ! /usr/bin/python3 tests/tools/dxf_summary.py --quiet "$f" >"$work/dxf_check.log" 2>&1; then
    cat "$work/dxf_check.log"
    echo "FAIL: ezdxf rejects a drawing of the DXF harness: $f" >&2
    cp "$f" "$BIN/rejected.dxf"
    exit 1
  fi
  checked=$((checked + 1))
done
if [ "$checked" -eq 0 ]; then
  echo "FAIL: the DXF harness wrote no drawing to check" >&2
  exit 1
fi
summary+=("dxf_summary.py: $checked drawings of the fuzz corpus passed")

step "done"
printf '%s\n' "${summary[@]}"
