#!/usr/bin/env bash
# Fast run in the window, unpaced (--pace 0), under Xvfb: steps per second
# of wall time on the default sea with passive sonar, active sonar,
# fathometer and proximity sonar on, plot interval 1 and the seafloor view
# shown, to set beside the headless figure of bench/fast_run.sh.
#   bench/window_fast_run.sh [seconds [bathysim options]]   (default 10; BUILD=folder, default build)
#
# Starts bathysim, presses Enter, switches everything on ("f", "s", "a",
# "]" x 100, "o"), saves ("=" before, Enter), starts the fast run (space),
# lets it run, stops it with a key and saves again ("=" after, Enter). The
# mission clock of the two saved scenarios (hours, minutes and seconds on
# the last line) gives the steps done in between: 4 per simulated second.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-10}
shift || true
build=${BUILD:-build}
bin=$root/$build/bin/bathysim
[ -x "$bin" ] || { echo "build first (cmake --preset release && cmake --build --preset release)"; exit 1; }
# shellcheck source=../tools/virtual_display.sh
source "$root/tools/virtual_display.sh"
work=$(mktemp -d)
trap 'stop_virtual_display; rm -rf "$work"' EXIT
start_virtual_display 800x600x24 || { echo "the virtual display did not start"; exit 1; }
(cd "$work" && exec "$bin" --pace 0 "$@") &
pid=$!
key() { xdotool key --delay 5 "$@"; }
type_text() { xdotool type --delay 20 "$1"; }
xdotool search --sync --name bathysim windowactivate --sync >/dev/null 2>&1 || true
sleep 0.5
key Return
sleep 0.5
key f s a
for _ in $(seq 10); do key bracketright bracketright bracketright bracketright bracketright \
  bracketright bracketright bracketright bracketright bracketright; done
key o
sleep 0.5
key equal; sleep 0.2; type_text before; key Return
sleep 0.5
key space
start=$(date +%s.%N)
sleep "$seconds"
key Tab
end=$(date +%s.%N)
sleep 0.3
key equal; sleep 0.2; type_text after; key Return
sleep 0.5
key Escape
sleep 0.5
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
for f in before after; do
  [ -f "$work/$f.sub" ] || { echo "the save \"$f\" was not written"; exit 1; }
done
clock() { tail -n 1 "$1" | tr -d '\r ' | awk -F, '{ printf "%.2f", ($1 * 3600 + $2 * 60 + $3) * 4 }'; }
awk -v a="$(clock "$work/before.sub")" -v b="$(clock "$work/after.sub")" -v s="$start" -v e="$end" \
  'BEGIN { printf "window fast run: %d steps in %.2f s: %.0f steps/s\n", b - a, e - s, (b - a) / (e - s) }'
