#!/usr/bin/env bash
# Smoke test of the window program on a virtual X display: starts bathysim,
# opens the default sea (Enter at "input file:"), presses F1 and Shift+F2,
# takes a screenshot of the display, quits with Esc and checks that the
# program ended with status 0. Also checks --help (status 0), a stray
# argument (status 2) and that PrtSc writes a screenshot file.
#
#   tests/e2e/window_smoke_test.sh [--idle-cpu SECONDS] [PROGRAM [SHOT.png]]
#
# PROGRAM defaults to build/bin/bathysim, SHOT.png to ./shot.png. With
# --idle-cpu the program is left running on the default sea for SECONDS
# without keys first, and the processor time it used is reported as a share
# of one core. SMOKE_SCREEN sets the virtual display's size (default
# 1280x1024x24, where the window opens at twice the panel's size).
set -euo pipefail

idle_seconds=0
if [ "${1:-}" = "--idle-cpu" ]; then
  idle_seconds=$2
  shift 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
program=$(realpath "${1:-$root/build/bin/bathysim}")
shot=$(realpath -m "${2:-shot.png}")

for tool in Xvfb xdotool import identify; do
  command -v "$tool" >/dev/null || { echo "smoke: $tool is not installed (tools/setup.sh)" >&2; exit 1; }
done
[ -x "$program" ] || { echo "smoke: no program at $program" >&2; exit 1; }

failures=0
fail() { echo "smoke: FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "smoke: ok: $*"; }
# shellcheck source=../../tools/virtual_display.sh
source "$root/tools/virtual_display.sh"

# --- the command line, no display needed ---
if "$program" --help >/dev/null 2>&1; then pass "--help exits 0"; else fail "--help did not exit 0"; fi
set +e
"$program" --bogus >/dev/null 2>&1
status=$?
set -e
if [ "$status" -eq 2 ]; then pass "a stray argument exits 2"; else fail "a stray argument exited $status, not 2"; fi

# --- a virtual display of its own ---
work=$(mktemp -d)
program_pid=""
cleanup() {
  if [ -n "$program_pid" ] && alive "$program_pid"; then kill "$program_pid" 2>/dev/null || true; fi
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT
start_virtual_display "${SMOKE_SCREEN:-1280x1024x24}" || { echo "smoke: the virtual display did not start" >&2; exit 1; }

# --- the program, in a folder of its own (screenshots and saves land there) ---
(cd "$work" && exec "$program" >"$work/stdout.txt" 2>"$work/stderr.txt") &
program_pid=$!

# Found, it has the keyboard (no window manager runs here).
if ! window=$(wait_for_window "$program_pid" 100); then
  fail "no window appeared"
  cat "$work/stderr.txt" >&2 || true
  exit 1
fi
pass "window $window is open"
sleep 0.5

press() {
  xdotool key --clearmodifiers "$@"
  sleep 0.4
}
press Return
sleep 1
if [ "$idle_seconds" != 0 ]; then
  ticks=$(getconf CLK_TCK)
  read_cpu() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat"; }
  before=$(read_cpu)
  started=$(date +%s.%N)
  sleep "$idle_seconds"
  after=$(read_cpu)
  ended=$(date +%s.%N)
  awk -v a="$before" -v b="$after" -v t="$ticks" -v s="$started" -v e="$ended" \
    'BEGIN { printf "smoke: idle processor use %.2f %% of one core over %.1f s\n", 100 * (b - a) / t / (e - s), e - s }'
fi
press F1
press shift+F2
sleep 1
import -window root "$shot"
colours=$(identify -format '%k' "$shot" 2>/dev/null || echo 0)
if [ "$colours" -ge 3 ]; then
  pass "screenshot of the display in $shot ($colours colours)"
else
  fail "the screenshot $shot is blank ($colours colours)"
fi
press Print
sleep 0.5
if ls "$work"/bathysim-*.png >/dev/null 2>&1; then
  pass "PrtSc wrote $(basename "$(ls "$work"/bathysim-*.png | head -n 1)")"
else
  fail "PrtSc wrote no screenshot file"
fi

press Escape
if ! wait_for_exit "$program_pid" 50; then
  fail "Esc did not end the program"
elif [ "$exit_status" -eq 0 ]; then
  pass "Esc ended the program with status 0"
else
  fail "the program ended with status $exit_status"
fi
program_pid=""
if [ -s "$work/stderr.txt" ]; then
  echo "smoke: the program said on standard error:" >&2
  cat "$work/stderr.txt" >&2
fi

[ "$failures" -eq 0 ] || { echo "smoke: $failures check(s) failed" >&2; exit 1; }
echo "smoke: all checks passed"
