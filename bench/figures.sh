#!/usr/bin/env bash
# Every speed figure of the ways into the simulator against its goal, in one
# run, so that one slipping is seen at once. The all-on fast run of
# bench/fast_run.sh is the step's measure throughout:
#   node runner / native, page (virtual clock, headless Chromium) / native
#                            bench/web_figures.mjs --ratios, best of three:
#                            the steps alone (each program's one-step run
#                            taken off; the page's run is timed inside it),
#                            and the two whole processes beside them
#   run with --trace / without       best of three each, taking turns
#   start-up, steps' worth           callgrind: a one-step run's instructions
#                                    over those of a step (from a 1001-step run)
#   window launch to prompt          bench/startup_time.sh under Xvfb
#   --audio to a pipe, peak memory   the all-on run into `cat`
#   --audio to a file / without      and beside it what writing its bytes costs
#   Python step(1) loop / runner     bench/python_figures.py
# A figure whose tools are missing (the web build, Chromium, valgrind, Xvfb,
# the Python module) is said to be skipped.
#   bench/figures.sh [steps]   (default 100000; BUILD=folder, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
steps=${1:-100000}
build=${BUILD:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
runner=$build/bin/bathysim-run
[ -x "$runner" ] || { echo "build first (cmake --preset release && cmake --build --preset release)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=all_on_keys.sh
source "$root/bench/all_on_keys.sh"
all_on_keys "$work/all_on.keys"

rows=()
# A row: figure, measured, goal (">= x" or "<= x"), unit.
row() {
  local verdict
  verdict=$(awk -v m="$2" -v g="$3" 'BEGIN {
    split(g, p, " "); ok = (p[1] == ">=") ? (m >= p[2]) : (m <= p[2]); print ok ? "met" : "NOT MET" }')
  rows+=("$(printf '%-44s %12s %10s   %s' "$1" "$2$4" "$3$4" "$verdict")")
  echo "  $1: $2$4 (goal $3$4, $verdict)"
}
reported() {  # figure, measured, unit: a figure with no goal of its own
  rows+=("$(printf '%-44s %12s %10s   %s' "$1" "$2$3" "-" "reported")")
  echo "  $1: $2$3 (reported)"
}
skip() { rows+=("$(printf '%-44s %12s %10s   %s' "$1" "-" "$2" "skipped: $3")"); echo "  $1: skipped ($3)"; }
seconds() {  # command...: wall seconds of one run
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}
least() { sort -g | head -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "all-on fast run, $steps steps; nproc $(nproc), load $(cut -d' ' -f1 /proc/loadavg)"

# --- trace and sound against the plain run, taking turns ----------------------
: > "$work/plain"; : > "$work/trace"; : > "$work/audio"
for _ in 1 2 3; do
  seconds "$runner" --steps "$steps" --dir data --keys "$work/all_on.keys" >> "$work/plain"
  rm -f "$work/t.jsonl"
  seconds "$runner" --steps "$steps" --dir data --keys "$work/all_on.keys" --trace "$work/t.jsonl" >> "$work/trace"
  rm -f "$work/t.jsonl" "$work/a.wav"
  seconds "$runner" --steps "$steps" --dir data --keys "$work/all_on.keys" --audio "$work/a.wav" >> "$work/audio"
done
plain=$(least < "$work/plain")
row "run with --trace / without" "$(ratio "$plain" "$(least < "$work/trace")")" ">= 0.5" ""
bytes=$(stat -c %s "$work/a.wav")
: > "$work/write"
for _ in 1 2 3; do
  rm -f "$work/z.bin"
  seconds sh -c "head -c $bytes /dev/zero > '$work/z.bin'" >> "$work/write"
done
rm -f "$work/a.wav" "$work/z.bin"
extra=$(awk -v a="$(least < "$work/audio")" -v p="$plain" 'BEGIN { printf "%.3f", a - p }')
write=$(least < "$work/write")
row "--audio to a file: its cost / writing it" "$(ratio "$extra" "$write")" "<= 1" ""
/usr/bin/time -f "%M" -o "$work/audio_rss" \
  "$runner" --steps "$steps" --dir data --keys "$work/all_on.keys" --audio /dev/stdout | cat > /dev/null
row "--audio to a pipe, $steps steps, peak memory" "$(awk '{ printf "%.1f", $1 / 1024 }' "$work/audio_rss")" "<= 20" " MB"

# --- start-up in steps' worth of instructions ---------------------------------
if command -v valgrind > /dev/null; then
  instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$runner" --steps "$1" --dir data \
      --keys "$work/all_on.keys" 2>&1 > /dev/null | awk '/Collected/ { print $NF }'
  }
  one=$(instructions 1)
  many=$(instructions 1001)
  row "start-up, steps' worth of instructions" "$(awk -v o="$one" -v m="$many" 'BEGIN { printf "%.0f", o / ((m - o) / 1000) }')" "<= 200" ""
else
  skip "start-up, steps' worth of instructions" "<= 200" "no valgrind"
fi

# --- node and the page --------------------------------------------------------
if [ -f build-web/bin/bathysim-run.js ] && [ -d node_modules/playwright-core ] && command -v chromium > /dev/null; then
  : > "$work/web"
  for _ in 1 2 3; do node bench/web_figures.mjs "$steps" --ratios | grep '/native' >> "$work/web"; done
  best() { awk -v k="$1" '$1 == k && $2 > b { b = $2 } END { printf "%.2f", b }' "$work/web"; }
  row "node runner / native, the steps" "$(best node/native)" ">= 0.8" ""
  row "page, virtual clock / native, the steps" "$(best page/native)" ">= 0.8" ""
  reported "node runner / native, whole processes" "$(best node-process/native-process)" ""
else
  skip "node runner / native, the steps" ">= 0.8" "no web build, playwright-core or chromium"
  skip "page, virtual clock / native, the steps" ">= 0.8" "no web build, playwright-core or chromium"
fi

# --- the window -----------------------------------------------------------------
window_line=$(BUILD=$build bench/startup_time.sh 7 2>&1 | grep 'window, launch' || true)
if [ -n "$window_line" ]; then
  row "window launch to prompt" "$(awk '{ print $(NF - 1) }' <<< "$window_line")" "<= 100" " ms"
else
  skip "window launch to prompt" "<= 100 ms" "no window, Xvfb, xdotool or libX11"
fi

# --- Python ---------------------------------------------------------------------
if [ -d "$build/python" ] && /usr/bin/python3 -c 'import numpy' 2> /dev/null; then
  loop=$(PYTHONPATH=$build/python BUILD=$build /usr/bin/python3 bench/python_figures.py "$steps" |
         awk '/Python loop/ { for (i = 1; i <= NF; ++i) if ($(i + 1) == "of") print $i }')
  row "Python step(1) loop / runner" "$loop" ">= 0.9" ""
else
  skip "Python step(1) loop / runner" ">= 0.9" "no Python module in $build/python"
fi

echo
printf '%-44s %12s %10s   %s\n' "figure" "measured" "goal" ""
printf '%s\n' "${rows[@]}"
