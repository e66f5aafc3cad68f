#!/usr/bin/env bash
# The window program as a person meets it, on a virtual X display: a
# seafloor's name at "input file:" is explained under the prompt and asked
# again; the window title says "paused", "fast run" and "saved NAME.sub";
# the fast run keeps its pace (far below the unpaced speed); Esc at
# "output file:" cancels the save; Esc at "input file:" ends with status 0;
# the display going away ends the dive as closing the window does; a
# replay watched from a step shows that step's panel at once.
#
#   window_session_test.sh PROGRAM WORK_DIR
set -euo pipefail
program=$(realpath "$1")
work=$(realpath -m "$2")
rm -rf "$work"
mkdir -p "$work"

failures=0
fail() { echo "session: FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "session: ok: $*"; }
# shellcheck source=../../tools/virtual_display.sh
source "$(dirname "$0")/../../tools/virtual_display.sh"

program_pid=""
cleanup() {
  if [ -n "$program_pid" ] && alive "$program_pid"; then kill "$program_pid" 2>/dev/null || true; fi
  stop_virtual_display
}
trap cleanup EXIT
start_virtual_display 800x600x24 || { echo "session: the virtual display did not start" >&2; exit 1; }

# Starts the program in the work folder and gives its window the keyboard.
start() {
  (cd "$work" && exec "$program" "$@" >"$work/stdout.txt" 2>"$work/stderr.txt") &
  program_pid=$!
  window=$(wait_for_window "$program_pid" 100) ||
    { echo "session: no window appeared" >&2; cat "$work/stderr.txt" >&2; exit 1; }
  sleep 0.5
}
press() { xdotool key --clearmodifiers "$@"; sleep 0.4; }
type_text() { xdotool type --delay 40 "$1"; sleep 0.2; }
title() { xprop -id "$window" _NET_WM_NAME | sed -e 's/^[^"]*"//' -e 's/"$//'; }
expect_title() {
  local got
  got=$(title)
  if [ "$got" = "$1" ]; then pass "title \"$1\" $2"; else fail "title \"$got\", not \"$1\", $2"; fi
}
# Waits for the program to end; sets status ("running" when it still runs).
ended_with() {
  wait_for_exit "$program_pid" 50 || true
  status=${exit_status:-running}
}
# Mission seconds of a saved scenario (hours, minutes, seconds on its last line).
mission_seconds() { tail -n 1 "$1" | awk -F, '{ print $1 * 3600 + $2 * 60 + $3 }'; }

start
type_text ocean
press Return
sleep 0.5
if grep -q "ocean.sub is a seafloor, not a scenario; scenarios found: setup" "$work/stderr.txt"; then
  pass "a seafloor's name is explained"
else
  fail "no explanation of ocean.sub on standard error: $(cat "$work/stderr.txt")"
fi
alive "$program_pid" && pass "the prompt is asked again" || fail "the program ended at a bad answer"
import -window "$window" "$work/unreadable.png" || true  # to look at
press Return
sleep 1

press x
expect_title "bathysim - paused" "in a pause"
press a
expect_title "bathysim" "after the pause"

press equal
type_text before
press Return
expect_title "bathysim - saved before.sub" "after a save"
[ -f "$work/before.sub" ] && pass "before.sub written" || fail "before.sub missing"

press space
expect_title "bathysim - fast run" "in a fast run"
sleep 2
press Tab
expect_title "bathysim" "after the fast run"
press equal
type_text after
press Return
# Two seconds at 400 steps a second are 200 s of the mission; unpaced it
# would be hours.
span=$(awk -v a="$(mission_seconds "$work/before.sub")" -v b="$(mission_seconds "$work/after.sub")" \
  'BEGIN { print b - a }')
if awk -v s="$span" 'BEGIN { exit !(s > 20 && s < 400) }'; then
  pass "the paced fast run covered $span s of the mission in about 2 s"
else
  fail "the fast run covered $span s of the mission in about 2 s"
fi

press equal
type_text never
press Escape
[ ! -e "$work/never.sub" ] && pass "Esc at \"output file:\" saves nothing" || fail "never.sub was written"
ls -A "$work" | grep -q '^\..*tmp' && fail "a temporary was left: $(ls -A "$work")" || pass "no temporary left"
press Escape
ended_with
[ "$status" = 0 ] && pass "Esc quits with status 0" || fail "quitting gave $status"

start
press Escape
ended_with
[ "$status" = 0 ] && pass "Esc at \"input file:\" ends with status 0" || fail "Esc at the prompt gave $status"
program_pid=""

# A replay watched from step 1500 on shows at once the panel the runner
# draws after 1500 steps, pixel for pixel; at a thousandth of real time it
# stays there while PrtSc (which takes nothing over) saves it.
recording=$(realpath "$(dirname "$0")/../../tools/first-dive.keys")
start --replay "$recording" --at 1500 --speed 0.001 --mute
sleep 2
press Print
"$(dirname "$program")/bathysim-run" --replay "$recording" --steps 1500 --screenshot "$work/runner-1500.png"
shot=$(ls "$work"/bathysim-*.png 2>/dev/null | head -n 1)
differing=$( [ -n "$shot" ] && compare -metric AE "$shot" "$work/runner-1500.png" null: 2>&1 || true)
if [ "$differing" = 0 ]; then
  pass "--replay --at 1500 shows the runner's panel after 1500 steps"
else
  fail "--replay --at 1500: ${shot:-no screenshot}, ${differing:-?} pixels differ from the runner's"
fi
press Escape
press Escape
ended_with
[ "$status" = 0 ] && pass "the replay watched from a step taken over and quit" || fail "it ended with $status"
program_pid=""

# The display going away ends the dive as closing the window does: the
# recording gets its end line, the trace every step up to there.
start --record "$work/lost.keys" --trace "$work/lost.jsonl"
press Return
sleep 1
stop_virtual_display
ended_with
steps=$(wc -l <"$work/lost.jsonl" 2>/dev/null || echo 0)
if [ "$status" = 0 ] && grep -q "^# end after $steps steps$" "$work/lost.keys" && [ "$steps" -gt 0 ]; then
  pass "a display gone away ends the dive there ($steps steps, recording and trace complete)"
else
  fail "the display went away: status $status, $steps trace lines, recording ends '$(tail -n 1 "$work/lost.keys")'"
fi
program_pid=""

[ "$failures" -eq 0 ] || { echo "session: $failures check(s) failed" >&2; exit 1; }
echo "session: all checks passed"
