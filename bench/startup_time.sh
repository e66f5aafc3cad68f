#!/usr/bin/env bash
# Start-up time on the default sea, for the headless runner and for the
# window program under Xvfb: from launch to the "input file:" prompt, and
# from Enter to the first step. Each figure is the median of several runs.
#   bench/startup_time.sh [runs]     (default 9; BUILD=folder, default build)
#
# Headless (bathysim-run, traced with strace -ttt, which adds little since
# only execve, openat and write are traced):
#   launch   = the execve of the runner;
#   prompt   = the opening of setup.sub: the scripted answer is there at
#              once, so the prompt stands a few calls before it;
#   first step = the first write to the trace file of a one-step run (into
#              the hidden temporary it is made in, which takes its name
#              before the step), which comes after the step and the refresh
#              that follows it.
# Window (bathysim under Xvfb, the screen read back with xwd every few ms):
#   prompt   = the first frame that shows the prompt (anything not black);
#   first step = Enter is pressed (xdotool), then the first frame that shows
#              the panel; the first pass of the cycle runs a step at once and
#              the window shows the frame right after it, so this is Enter to
#              the first step and its refresh on the screen.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-9}
build=${BUILD:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
runner=$build/bin/bathysim-run
window=$build/bin/bathysim
[ -x "$runner" ] || { echo "build first (cmake --preset release && cmake --build --preset release)"; exit 1; }
work=$(mktemp -d)
# shellcheck source=../tools/virtual_display.sh
source "$root/tools/virtual_display.sh"
cleanup() { stop_virtual_display; rm -rf "$work"; }
trap cleanup EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# --- headless ---------------------------------------------------------------
: > "$work/h_prompt"; : > "$work/h_step"
for _ in $(seq "$runs"); do
  strace -ttt -e trace=execve,openat,write -o "$work/strace" \
    "$runner" --steps 1 --dir data --trace "$work/trace.jsonl" >/dev/null
  awk -v prompt="$work/h_prompt" -v step="$work/h_step" '
    /execve\(/ && launch == "" { launch = $1 }
    /openat\(.*setup\.sub"/ && opened == "" { opened = $1 }
    /openat\(.*trace\.jsonl(\.bathysim-tmp-[0-9]+-[0-9]+)?"/ && fd == "" { match($0, /= [0-9]+$/); fd = substr($0, RSTART + 2) }
    fd != "" && $0 ~ ("write\\(" fd ",") && written == "" { written = $1 }
    END {
      printf "%.3f\n", (opened - launch) * 1000 >> prompt
      printf "%.3f\n", (written - opened) * 1000 >> step
    }' "$work/strace"
done
echo "headless, launch to \"input file:\" prompt: $(median < "$work/h_prompt") ms"
echo "headless, Enter to the first step:         $(median < "$work/h_step") ms"

# --- window under Xvfb ------------------------------------------------------
if [ ! -x "$window" ] || ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null ||
   ! command -v xwd >/dev/null; then
  echo "window: skipped (needs $window, Xvfb, xdotool and xwd)"
  exit 0
fi
start_virtual_display 800x600x24 -br || { echo "window: the virtual display did not start"; exit 1; }
mkdir -p "$work/run"
python3 - "$window" "$work/run" "$runs" <<'EOF'
import statistics, struct, subprocess, sys, time

window, folder, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])

def lit_bytes():
    """Bytes that are not black in a shot of the whole (black) screen."""
    shot = subprocess.run(["xwd", "-root", "-silent"], capture_output=True).stdout
    if len(shot) < 100:
        return 0
    header_size = struct.unpack(">I", shot[0:4])[0]
    ncolors = struct.unpack(">I", shot[76:80])[0]
    pixels = shot[header_size + 12 * ncolors:]
    return len(pixels) - pixels.count(0)

def wait_for(test, since, limit):
    while time.monotonic() - since < limit:
        if test(lit_bytes()):
            return time.monotonic()
    return None

prompt_ms, step_ms, lost = [], [], 0
while len(step_ms) < runs and lost < runs:
    launch = time.monotonic()
    program = subprocess.Popen([window], cwd=folder, stderr=subprocess.DEVNULL)
    prompt = wait_for(lambda lit: lit > 0, launch, 20.0)
    if prompt is None:
        program.kill()
        raise SystemExit("window: the prompt never showed")
    prompt_lit = lit_bytes()
    # Without a window manager the keyboard goes where the focus is.
    subprocess.run(["xdotool", "search", "--name", "bathysim", "windowfocus", "--sync"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Enter, then the panel: far more lit pixels than the prompt alone.
    enter = time.monotonic()
    subprocess.run(["xdotool", "key", "Return"])
    panel = wait_for(lambda lit: lit > prompt_lit + 20000, enter, 3.0)
    if panel is None:
        lost += 1          # the key went astray: this run does not count
    else:
        prompt_ms.append((prompt - launch) * 1000)
        step_ms.append((panel - enter) * 1000)
    subprocess.run(["xdotool", "key", "Escape"])
    try:
        program.wait(timeout=5)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
    time.sleep(0.3)
if not step_ms:
    raise SystemExit("window: Enter never reached the window")
if lost:
    print("window: %d runs lost their Enter key and were run again" % lost)
print('window, launch to "input file:" prompt:   %.1f ms' % statistics.median(prompt_ms))
print("window, Enter to the first step on screen: %.1f ms" % statistics.median(step_ms))
shot_start = time.monotonic()
lit_bytes()
print("(one reading of the screen takes %.1f ms: the resolution of these figures)"
      % ((time.monotonic() - shot_start) * 1000))
EOF
