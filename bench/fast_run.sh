#!/usr/bin/env bash
# Headless fast run: steps per second of wall time on the default sea, with
# passive sonar, active sonar, fathometer and proximity sonar on, plot
# interval 1 (a ping every step) and the seafloor view shown ("all on"), set
# beside the step limit of this machine measured in the same run, and the
# same run with everything off. Each figure is the best of three; the limit
# and the all-on run take turns, so that both see the same load. Also
# reports the peak resident size of each run.
#   bench/fast_run.sh [steps] [--window]   (default 100000 steps; BUILD=folder)
# --window adds the window's unpaced fast run (bench/window_fast_run.sh,
# three runs of 10 s under Xvfb) and its ratio to the headless figure.
# STEP_LIMIT names the limit's script (default: ../shared/perf/step-limit.sh
# beside the repository); without it the ratio is left out.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
steps=100000
window=0
for arg in "$@"; do
  case $arg in
    --window) window=1 ;;
    *) steps=$arg ;;
  esac
done
build=${BUILD:-build}
runner=$build/bin/bathysim-run
[ -x "$runner" ] || { echo "build first (cmake --preset release && cmake --build --preset release)"; exit 1; }
limit_script=${STEP_LIMIT:-}
if [ -z "$limit_script" ]; then
  for candidate in "$root/../shared/perf/step-limit.sh" "$(git rev-parse --path-format=absolute --git-common-dir 2>/dev/null)/../../shared/perf/step-limit.sh"; do
    [ -x "$candidate" ] && { limit_script=$candidate; break; }
  done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=all_on_keys.sh
source "$root/bench/all_on_keys.sh"
all_on_keys "$work/all_on.keys"
echo "0 Space" > "$work/all_off.keys"

# One headless run: prints "steps_per_second rss_kib".
run() {
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$work/rss" "$runner" --steps "$steps" --dir data --keys "$work/$1.keys" >/dev/null
  end=$(date +%s.%N)
  awk -v n="$steps" -v s="$start" -v e="$end" -v rss="$(cat "$work/rss")" 'BEGIN { printf "%.0f %d\n", n / (e - s), rss }'
}
best() { sort -n | tail -n 1; }

: > "$work/limit"; : > "$work/all_on"; : > "$work/all_off"
for _ in 1 2 3; do
  [ -n "$limit_script" ] && "$limit_script" >> "$work/limit"
  run all_on >> "$work/all_on"
done
for _ in 1 2 3; do run all_off >> "$work/all_off"; done

report() {  # name, file
  awk -v c="$1" -v n="$steps" '{ if ($1 > b) { b = $1; r = $2 } ; all = all (all ? ", " : "") $1 }
    END { printf "%-8s %d steps: %.0f steps/s (best of %s), peak RSS %.1f MiB\n", c, n, b, all, r / 1024 }' "$2"
}
report all_on "$work/all_on"
report all_off "$work/all_off"
on=$(cut -d' ' -f1 "$work/all_on" | best)
if [ -s "$work/limit" ]; then
  limit=$(best < "$work/limit")
  awk -v l="$limit" -v o="$on" -v all="$(paste -sd, "$work/limit" | sed 's/,/, /g')" \
    'BEGIN { printf "limit    %.0f steps/s (best of %s)\nratio    %.2f of the limit (all on)\n", l, all, o / l }'
else
  echo "limit    not measured (no step-limit script; set STEP_LIMIT)"
fi
if [ "$window" = 1 ]; then
  : > "$work/window"
  for _ in 1 2 3; do
    BUILD=$build bench/window_fast_run.sh 10 | awk '{ print $(NF - 1) }' >> "$work/window"
  done
  awk -v w="$(best < "$work/window")" -v o="$on" -v all="$(paste -sd, "$work/window" | sed 's/,/, /g')" \
    'BEGIN { printf "window   %.0f steps/s (best of %s)\nwindow/headless %.2f\n", w, all, w / o }'
fi
