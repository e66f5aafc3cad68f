#!/usr/bin/env bash
# What the sound costs, each figure against its silent twin in the same run
# (the two take turns, so that both see the same load):
# - the window's unpaced fast run, all on, with the sound on (muted by the
#   fast run) against --mute: best of three 10 s runs each
#   (bench/window_fast_run.sh);
# - the window's CPU in real time with no key (bench/idle_cpu.sh), the
#   default sea and then the passive and active sonar on, with the sound on
#   against --mute: three runs each, their mean and the least of each;
# - with BEFORE=<build folder of the code before the sound>, the headless
#   fast run, all on (bench/fast_run.sh's key script), against that build:
#   best of three each.
# The window's audio device is SDL's disk driver writing into a scratch
# file, which takes the samples a buffer at a time at the rate they play, as
# a sound card does (these machines have none).
#   bench/sound_cost.sh [seconds]   (idle interval, default 10; BUILD=folder)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
build=${BUILD:-build}
[ -x "$build/bin/bathysim" ] || { echo "build first (cmake --preset release && cmake --build --preset release)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/played.raw

best() { sort -n | tail -n 1; }
least() { sort -n | head -n 1; }
list() { paste -sd, "$1" | sed 's/,/, /g'; }
mean() { awk '{ s += $1 } END { printf "%.2f", s / NR }' "$1"; }

# The window's fast run.
: > "$work/fast_on"; : > "$work/fast_mute"
for _ in 1 2 3; do
  BUILD=$build bench/window_fast_run.sh 10 | awk '{ print $(NF - 1) }' >> "$work/fast_on"
  BUILD=$build bench/window_fast_run.sh 10 --mute | awk '{ print $(NF - 1) }' >> "$work/fast_mute"
done
awk -v on="$(best < "$work/fast_on")" -v mute="$(best < "$work/fast_mute")" \
    -v a="$(list "$work/fast_on")" -v b="$(list "$work/fast_mute")" \
  'BEGIN { printf "window fast run: sound on %.0f steps/s (best of %s), --mute %.0f (best of %s): %.3f\n", on, a, mute, b, on / mute }'

# The window waiting in real time: the default sea, then the sonars on.
for keys in "" "s a"; do
  : > "$work/idle_on"; : > "$work/idle_mute"
  for _ in 1 2 3; do
    IDLE_KEYS=$keys BUILD=$build bench/idle_cpu.sh "$seconds" | awk '{ print $3 }' >> "$work/idle_on"
    IDLE_KEYS=$keys BUILD=$build bench/idle_cpu.sh "$seconds" --mute | awk '{ print $3 }' >> "$work/idle_mute"
  done
  awk -v on="$(mean "$work/idle_on")" -v mute="$(mean "$work/idle_mute")" \
      -v lon="$(least < "$work/idle_on")" -v lmute="$(least < "$work/idle_mute")" \
      -v a="$(list "$work/idle_on")" -v b="$(list "$work/idle_mute")" -v k="${keys:-none}" \
    'BEGIN { printf "window idle CPU, keys %s: sound on %.2f %% of a core (mean of %s), --mute %.2f %% (mean of %s): %+.2f %% of a core; least of each %.2f against %.2f: %+.2f\n", k, on, a, mute, b, on - mute, lon, lmute, lon - lmute }'
done

# The headless fast run against the code before the sound.
if [ -n "${BEFORE:-}" ]; then
  {
    echo "0 f"; echo "0 s"; echo "0 a"
    for _ in $(seq 100); do echo "0 ]"; done
    echo "0 o"; echo "0 Space"
  } > "$work/all_on.keys"
  run() {  # build folder: steps per second of 100,000 steps
    local start end
    start=$(date +%s.%N)
    "$1/bin/bathysim-run" --steps 100000 --dir data --keys "$work/all_on.keys" >/dev/null
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.0f\n", 100000 / (e - s) }'
  }
  : > "$work/now"; : > "$work/before"
  for _ in 1 2 3; do
    run "$BEFORE" >> "$work/before"
    run "$build" >> "$work/now"
  done
  awk -v now="$(best < "$work/now")" -v before="$(best < "$work/before")" \
      -v a="$(list "$work/now")" -v b="$(list "$work/before")" \
    'BEGIN { printf "headless fast run, all on: %.0f steps/s (best of %s) against %.0f before the sound (best of %s): %.3f\n", now, a, before, b, now / before }'
fi
