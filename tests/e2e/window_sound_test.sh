#!/usr/bin/env bash
# The window's sound through SDL's own audio path: the window replays the
# README's first dive on a virtual display with SDL's disk audio driver
# (which writes the raw samples it plays into a file), and what it played
# must be the runner's WAV of the same recording, step after step (the
# disk driver pads with silence wherever the queue ran dry, so the silence
# is left out of both before they are compared). The driver is set to take
# its buffers a little faster than real time: a sound card's clock keeps
# pace with the steps, a sleeping thread on a loaded machine falls behind
# them, and sound fallen behind is dropped. Also: --mute opens no audio
# device, a bad --volume is a usage error, and with no device at all the
# window says so in one line and goes on.
#
#   tests/e2e/window_sound_test.sh BIN_DIR [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(realpath "$1")
seconds=${2:-8}
recording=$root/tools/first-dive.keys

failures=0
fail() { echo "window sound: FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "window sound: ok: $*"; }
# shellcheck source=../../tools/virtual_display.sh
source "$root/tools/virtual_display.sh"

set +e
"$bin/bathysim" --volume 101 >/dev/null 2>&1
status=$?
set -e
if [ "$status" -eq 2 ]; then pass "--volume 101 exits 2"; else fail "--volume 101 exited $status"; fi

work=$(mktemp -d)
program_pid=""
cleanup() {
  if [ -n "$program_pid" ] && alive "$program_pid"; then kill "$program_pid" 2>/dev/null || true; fi
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT
start_virtual_display 1280x1024x24 || { echo "window sound: the virtual display did not start" >&2; exit 1; }

# Runs the window on the recording for SECONDS with the given environment
# and options, then ends it.
run_window() {
  local name=$1
  shift
  (cd "$root/data" && exec env "$@" "$bin/bathysim" "${window_options[@]}" --replay "$recording" \
     >"$work/$name.out" 2>"$work/$name.err") &
  program_pid=$!
  wait_for_window "$program_pid" 100 >/dev/null || fail "$name: no window appeared"
  sleep "$seconds"
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
}

window_options=()
run_window disk SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/played.raw" SDL_DISKAUDIODELAY=24
"$bin/bathysim-run" --dir "$root/data" --replay "$recording" --audio "$work/runner.wav"
if /usr/bin/python3 - "$work/played.raw" "$work/runner.wav" <<'PY'
import sys
import numpy as np
played = np.fromfile(sys.argv[1], dtype="<i2")
runner = np.fromfile(sys.argv[2], dtype="<i2")[22:]  # after the 44-byte header
played, runner = played[played != 0], runner[runner != 0]
print("window sound: %d samples played that are not silence" % len(played))
if len(played) < 16000 * 2:
    sys.exit("the window played less than 2 s of sound")
if not np.array_equal(played, runner[: len(played)]):
    first = int(np.argmax(played != runner[: len(played)]))
    sys.exit("the window's sound differs from the runner's from sample %d on" % first)
PY
then pass "the window played the runner's samples"; else fail "the window's sound is not the runner's"; fi

window_options=(--mute)
run_window muted SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/muted.raw"
if [ ! -e "$work/muted.raw" ]; then pass "--mute opens no audio device"; else fail "--mute played sound"; fi

window_options=()
run_window none SDL_AUDIODRIVER=none_such
lines=$(grep -c "no sound" "$work/none.err" || true)
if [ "$lines" -eq 1 ] && [ "$(wc -l <"$work/none.err")" -eq 1 ]; then
  pass "no audio device: one line on standard error: $(cat "$work/none.err")"
else
  fail "no audio device: standard error said:"; cat "$work/none.err" >&2
fi

[ "$failures" -eq 0 ] || { echo "window sound: $failures check(s) failed" >&2; exit 1; }
echo "window sound: all checks passed"
