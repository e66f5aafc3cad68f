#!/usr/bin/env bash
# Record and replay, end to end on a virtual X display. Each session drives
# the window program with xdotool, keys from every group (helm, trims,
# sensors, map and view, a pause, a fast run, a save, Esc), under --record
# and --trace; the recording is then replayed headless with bathysim-run
# and must give the same trace (all but the gate's wall-clock tick) and the
# same saved file byte for byte. The steps at which the keys land differ
# from session to session, so every session is a new case.
#
#   tests/e2e/record_replay_test.sh [--sessions N] [--seconds S] [--kill] [--take-over]
#                               [BUILD_BIN_DIR]
#
# --seconds stretches the pauses between keys so that one session lasts
# about S seconds (default 60). --kill adds a session that is killed
# (SIGKILL) in mid-dive: its recording must replay up to its last line.
# --take-over adds a session that replays half of a recording in the
# window, takes over with a key and records on: the new recording must
# replay to the state the window ended in. Prints the figures (sessions,
# steps, keys) at the end.
set -euo pipefail

sessions=1
seconds=60
with_kill=0
with_take_over=0
while [ $# -gt 0 ]; do
  case "$1" in
    --sessions) sessions=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --kill) with_kill=1; shift ;;
    --take-over) with_take_over=1; shift ;;
    -*) echo "record-replay: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(realpath "${1:-$root/build/bin}")
window_program="$bin/bathysim"
runner="$bin/bathysim-run"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "record-replay: $tool is not installed (tools/setup.sh)" >&2; exit 1; }
done
[ -x "$window_program" ] && [ -x "$runner" ] || { echo "record-replay: no programs in $bin" >&2; exit 1; }

failures=0
fail() { echo "record-replay: FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "record-replay: ok: $*"; }
# shellcheck source=../../tools/virtual_display.sh
source "$root/tools/virtual_display.sh"

# --- a virtual display for every session (Xvfb picks a free number itself,
# so tests running side by side never share one; a display left behind by
# an earlier session's window has been seen to upset the next one) ---
work=$(mktemp -d)
program_pid=""
start_display() {
  start_virtual_display 1280x1024x24 || { echo "record-replay: the virtual display did not start" >&2; exit 1; }
}
cleanup() {
  if [ -n "$program_pid" ] && alive "$program_pid"; then kill -9 "$program_pid" 2>/dev/null || true; fi
  stop_virtual_display
  [ -n "${KEEP_WORK:-}" ] && echo "record-replay: kept $work" || rm -rf "$work"
}
trap cleanup EXIT

# One pause between keys: `beat` seconds, so that a session of about
# 40 beats lasts about $seconds.
beat=$(awk -v s="$seconds" 'BEGIN { printf "%.3f", s / 40 }')
press() {
  xdotool key --clearmodifiers "$@"
  sleep "$beat"
}

# Starts the window program in folder $1 with the options after it and
# waits for its window; sets program_pid.
start_window() {
  local dir=$1
  shift
  start_display
  (cd "$dir" && exec "$window_program" "$@" >"$dir/stdout.txt" 2>"$dir/stderr.txt") &
  program_pid=$!
  # A loaded machine may take a while to show the window.
  if ! wait_for_window "$program_pid" 300 '^bathysim' >/dev/null; then
    if alive "$program_pid"; then
      echo "record-replay: the program runs but shows no window" >&2
    else
      set +e
      wait "$program_pid"
      echo "record-replay: the program ended with status $? before its window showed" >&2
      set -e
    fi
    grep -v XDG_RUNTIME_DIR "$dir/stderr.txt" >&2 || true
    return 1
  fi
  sleep 0.3
}

# Waits for the program to end; sets status ("none" when it still runs).
wait_end() {
  wait_for_exit "$program_pid" 100 || true
  status=${exit_status:-none}
  program_pid=""
}

# The trace without the gate's wall-clock tick.
untimed() { sed -E 's/"last_tick":[^,}]*,?//' "$1"; }

# The keys of a dive, a few from every group; the save is named $1.
dive() {
  press Return                      # default sea
  press F1 F1                       # helm: left pod power up
  press F9 F9                       # right pod
  press 5 5                         # trims: flood the fore tank
  press s a f                       # sensors: passive, active, fathometer
  press bracketright bracketright   # proximity range
  press m z i                       # map, centred, zoom in
  press Home Next Left              # planes, rudder
  press Tab
  press x                           # pause ...
  sleep "$beat"
  press b                           # ... and go on
  press space                       # fast run ...
  sleep 0.3
  press q                           # ... stopped
  press o                           # seafloor view
  press 1 3                         # pump out, stop the pump
  press equal                       # save
  xdotool type --delay 60 "$1x"
  press BackSpace Return
  press Right Up Return BackSpace
  press m
}

total_steps=0
total_keys=0
total_sessions=0

# Replays recording $1 headless in folder $2; checks trace $3 and save $4.
check_replay() {
  local keys=$1 dir=$2 trace=$3 save=$4 what=$5
  mkdir -p "$dir"
  if ! "$runner" --replay "$keys" --dir "$dir" --trace "$dir/trace.jsonl" 2>"$dir/stderr.txt"; then
    fail "$what: the replay failed: $(cat "$dir/stderr.txt")"
    return
  fi
  if cmp -s <(untimed "$trace") <(untimed "$dir/trace.jsonl"); then
    pass "$what: the replay's trace is the session's ($(wc -l <"$trace") steps)"
  else
    fail "$what: the replay's trace differs from the session's"
    diff <(untimed "$trace") <(untimed "$dir/trace.jsonl") | head -c 600 >&2 || true
  fi
  if [ -n "$save" ]; then
    if cmp -s "$save" "$dir/$(basename "$save")"; then
      pass "$what: the replay saved the same $(basename "$save")"
    else
      fail "$what: the replay's $(basename "$save") differs from the session's"
    fi
  fi
}

count_keys() { grep -vc '^#' "$1" || true; }
end_steps() { sed -n 's/^# end after \([0-9]*\) steps$/\1/p' "$1" | tail -n 1; }

for n in $(seq "$sessions"); do
  dir="$work/session$n"
  mkdir -p "$dir"
  start_window "$dir" --record "$dir/dive.keys" --trace "$dir/dive.jsonl" || { fail "session $n: no window"; continue; }
  dive "save$n"
  press Escape
  wait_end
  [ "$status" = 0 ] || fail "session $n: the program ended with status $status"
  [ -s "$dir/stderr.txt" ] && { echo "record-replay: session $n said:" >&2; cat "$dir/stderr.txt" >&2; }
  steps=$(end_steps "$dir/dive.keys")
  keys=$(count_keys "$dir/dive.keys")
  if [ -z "$steps" ]; then
    fail "session $n: the recording has no end line"
    continue
  fi
  [ -f "$dir/save$n.sub" ] || fail "session $n: the save save$n.sub was not written"
  check_replay "$dir/dive.keys" "$dir/replay" "$dir/dive.jsonl" "$dir/save$n.sub" "session $n"
  total_sessions=$((total_sessions + 1))
  total_steps=$((total_steps + steps))
  total_keys=$((total_keys + keys))
done

if [ "$with_kill" = 1 ]; then
  dir="$work/killed"
  mkdir -p "$dir"
  if start_window "$dir" --record "$dir/dive.keys" --trace "$dir/dive.jsonl"; then
    press Return F1 F1 5 s m
    press x b
    sleep 2
    kill -9 "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    last=$(grep -v '^#' "$dir/dive.keys" | tail -n 1 | cut -d' ' -f1)
    mkdir -p "$dir/replay"
    if [ -n "$(end_steps "$dir/dive.keys")" ]; then
      fail "killed: the recording has an end line"
    elif "$runner" --replay "$dir/dive.keys" --dir "$dir/replay" --trace "$dir/replay/trace.jsonl" 2>"$dir/replay/stderr.txt"; then
      replayed=$(wc -l <"$dir/replay/trace.jsonl")
      # The session's own trace is cut wherever its buffer was.
      session=$(wc -l <"$dir/dive.jsonl")
      common=$((replayed < session ? replayed : session))
      if [ "$replayed" -eq $((last + 1)) ] &&
         cmp -s <(untimed "$dir/dive.jsonl" | head -n "$common") <(untimed "$dir/replay/trace.jsonl" | head -n "$common"); then
        pass "killed: the recording replays to one step past its last key ($replayed steps, $common as traced)"
      else
        fail "killed: the replay ran $replayed steps (last key at $last) or differs from the session"
      fi
    else
      fail "killed: the replay failed: $(cat "$dir/replay/stderr.txt")"
    fi
  else
    fail "killed: no window"
  fi
fi

if [ "$with_take_over" = 1 ]; then
  dir="$work/takeover"
  mkdir -p "$dir"
  # The dive to replay: recorded first.
  if start_window "$dir" --record "$dir/first.keys"; then
    dive "first"
    press Escape
    wait_end
    # Watch it at twice the speed, take over half way, drive on and record.
    first_steps=$(end_steps "$dir/first.keys")
    start_window "$dir" --replay "$dir/first.keys" --speed 2 --record "$dir/second.keys" --trace "$dir/second.jsonl"
    sleep "$(awk -v s="$seconds" 'BEGIN { printf "%.3f", s / 8 }')"
    press n                         # any key takes over ...
    press F5 F5 7 w                 # ... and the operator drives on
    press equal
    xdotool type --delay 60 "second"
    press Return Escape
    wait_end
    [ "$status" = 0 ] || fail "take-over: the program ended with status $status"
    second_steps=$(end_steps "$dir/second.keys")
    if [ -n "$second_steps" ] && [ -n "$first_steps" ]; then
      # The operator's keys are in the new recording, and so is the
      # replayed part: the save of the first dive is not, being later.
      # The operator typed 8 key lines after the take-over; the key that
      # took over is recorded only when it ended a fast run.
      local_keys=$(grep -vc '^#' "$dir/second.keys" || true)
      replayed=$((local_keys - 8))
      if [ "$replayed" -gt 0 ] && grep -v '^#' "$dir/second.keys" | sed -n "${replayed}p" | grep -q ' n$' &&
         ! cmp -s <(grep -v '^#' "$dir/second.keys" | head -n "$replayed") <(grep -v '^#' "$dir/first.keys" | head -n "$replayed"); then
        replayed=$((replayed - 1))
      fi
      if [ "$replayed" -gt 0 ] &&
         cmp -s <(grep -v '^#' "$dir/second.keys" | head -n "$replayed") <(grep -v '^#' "$dir/first.keys" | head -n "$replayed") &&
         grep -q '"second"' "$dir/second.keys" && ! grep -q '"first"' "$dir/second.keys"; then
        pass "take-over: $replayed keys of a recording of $first_steps steps replayed at their steps, then taken over; the new recording ends after $second_steps"
      else
        fail "take-over: the new recording is not the replayed part and the operator's keys"
      fi
      check_replay "$dir/second.keys" "$dir/replay" "$dir/second.jsonl" "$dir/second.sub" "take-over"
    else
      fail "take-over: a recording has no end line"
    fi
  else
    fail "take-over: no window"
  fi
fi

echo "record-replay: $total_sessions session(s), $total_steps steps, $total_keys keys recorded and replayed"
[ "$failures" -eq 0 ] || { echo "record-replay: $failures check(s) failed" >&2; exit 1; }
echo "record-replay: all checks passed"
