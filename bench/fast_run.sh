#!/usr/bin/env bash
# Headless fast run: steps per second of wall time on the default sea, once
# with passive sonar, active sonar, fathometer and proximity sonar on, plot
# interval 1 (a ping every step) and the seafloor view shown, and once with
# everything off. Also reports the peak resident size of each run.
#   bench/fast_run.sh [steps]   (default 100000)
set -euo pipefail
cd "$(dirname "$0")/.."
steps=${1:-100000}
runner=build/bin/bathysim-run
[ -x "$runner" ] || { echo "build first (cmake --preset release && cmake --build --preset release)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo "0 f"; echo "0 s"; echo "0 a"
  for _ in $(seq 100); do echo "0 ]"; done
  echo "0 o"; echo "0 Space"
} > "$work/all_on.keys"
echo "0 Space" > "$work/all_off.keys"
for case in all_on all_off; do
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$work/rss" "$runner" --steps "$steps" --dir data --keys "$work/$case.keys" >/dev/null
  end=$(date +%s.%N)
  awk -v n="$steps" -v s="$start" -v e="$end" -v rss="$(cat "$work/rss")" -v c="$case" \
    'BEGIN { printf "%-8s %d steps in %.2f s: %.0f steps/s, peak RSS %.1f MiB\n", c, n, e - s, n / (e - s), rss / 1024 }'
done
