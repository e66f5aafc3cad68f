#!/usr/bin/env bash
# Idle CPU of the window program in real time: starts bathysim under Xvfb on
# the default sea, presses Enter, lets it settle, then reads its CPU time
# from /proc over a measured interval (default 10 s) and prints the share
# of one core.  bench/idle_cpu.sh [seconds [bathysim options]]   (BUILD=folder)
# IDLE_KEYS="s a" presses those keys (xdotool's names) after Enter.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
shift || true
bin=$(realpath -m "${BUILD:-build}/bin/bathysim")
[ -x "$bin" ] || { echo "build first (cmake --preset release && cmake --build --preset release)"; exit 1; }
# shellcheck source=../tools/virtual_display.sh
source tools/virtual_display.sh
trap stop_virtual_display EXIT
start_virtual_display 1280x1024x24 || { echo "the virtual display did not start"; exit 1; }
work=$(mktemp -d)
(cd "$work" && exec "$bin" "$@") &
pid=$!
sleep 1.5
xdotool search --sync --name bathysim windowactivate --sync key Return >/dev/null 2>&1 || \
  xdotool key Return
[ -n "${IDLE_KEYS:-}" ] && { sleep 0.5; read -ra idle_keys <<< "$IDLE_KEYS"; xdotool key "${idle_keys[@]}"; }
sleep 2
ticks() { awk '{print $14 + $15}' /proc/"$pid"/stat; }
hz=$(getconf CLK_TCK)
t0=$(ticks); s0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks); s1=$(date +%s.%N)
xdotool key Escape >/dev/null 2>&1 || true
sleep 0.5
kill "$pid" 2>/dev/null || true
rm -rf "$work"
awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v hz="$hz" \
  'BEGIN { printf "idle CPU: %.2f %% of one core over %.1f s\n", 100 * (t1 - t0) / hz / (s1 - s0), s1 - s0 }'
