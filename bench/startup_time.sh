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
# Window (bathysim under Xvfb, the screen read back through libX11, which
# Python's ctypes loads, in a loop):
#   prompt   = the first reading that shows the prompt (anything not black);
#              once a first run, not counted, has shown where the prompt
#              stands, only the text row that holds it is read (a fraction
#              of a millisecond a reading; the whole screen takes a few);
#   first step = Enter is pressed (xdotool), then the first reading of the
#              whole screen that shows the panel; the first pass of the cycle
#              runs a step at once and the window shows the frame right after
#              it, so this is Enter to the first step and its refresh on the
#              screen.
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
   ! python3 -c 'import ctypes.util, sys; sys.exit(not ctypes.util.find_library("X11"))'; then
  echo "window: skipped (needs $window, Xvfb, xdotool and libX11)"
  exit 0
fi
start_virtual_display 800x600x24 -br || { echo "window: the virtual display did not start"; exit 1; }
mkdir -p "$work/run"
python3 - "$window" "$work/run" "$runs" <<'EOF'
import ctypes, ctypes.util, statistics, subprocess, sys, time

window, folder, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])

class XImage(ctypes.Structure):
    """The leading fields of Xlib's XImage, as far as bytes_per_line."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int)]

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
display = x11.XOpenDisplay(None)
if not display:
    raise SystemExit("window: the virtual display does not answer")
root = x11.XDefaultRootWindow(display)
screen = (0, 0, x11.XDisplayWidth(display, 0), x11.XDisplayHeight(display, 0))
Z_PIXMAP = 2

def lit_bytes(area=screen):
    """Bytes that are not black in the area (x, y, width, height) of the (black) screen."""
    image = x11.XGetImage(display, root, *area, 0xFFFFFFFF, Z_PIXMAP)
    if not image:
        return 0
    size = image.contents.bytes_per_line * image.contents.height
    pixels = ctypes.string_at(image.contents.data, size)
    x11.XDestroyImage(image)
    return size - pixels.count(0)

def wait_for(test, since, limit, area=screen):
    while time.monotonic() - since < limit:
        if test(lit_bytes(area)):
            return time.monotonic()
    return None

def prompt_strip():
    """The text row (16 pixels high, the window's width) of the window that shows
    the prompt, or the whole screen when it is not found."""
    found = subprocess.run(["xdotool", "search", "--name", "bathysim", "getwindowgeometry", "--shell"],
                           capture_output=True, text=True).stdout
    shape = dict(line.split("=", 1) for line in found.splitlines() if "=" in line)
    try:
        x, y, width, height = (int(shape[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    except (KeyError, ValueError):
        return screen
    x, y = max(x, 0), max(y, 0)
    width = min(width, screen[2] - x)
    for top in range(y, min(y + height, screen[3]) - 15, 16):
        if width > 0 and lit_bytes((x, top, width, 16)) > 0:
            return (x, top, width, 16)
    return screen

prompt_ms, step_ms, lost = [], [], 0
strip = None  # learnt in the first run, which is not counted
while len(step_ms) < runs and lost < runs:
    area = strip or screen
    launch = time.monotonic()
    program = subprocess.Popen([window], cwd=folder, stderr=subprocess.DEVNULL)
    prompt = wait_for(lambda lit: lit > 0, launch, 20.0, area)
    if prompt is None:
        program.kill()
        raise SystemExit("window: the prompt never showed")
    prompt_lit = lit_bytes()
    # Without a window manager the keyboard goes where the focus is.
    subprocess.run(["xdotool", "search", "--name", "bathysim", "windowfocus", "--sync"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first_run = strip is None
    if first_run:
        strip = prompt_strip()
    # Enter, then the panel: far more lit pixels than the prompt alone.
    enter = time.monotonic()
    subprocess.run(["xdotool", "key", "Return"])
    panel = wait_for(lambda lit: lit > prompt_lit + 20000, enter, 3.0)
    if panel is None:
        lost += 1          # the key went astray: this run does not count
    elif not first_run:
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

def reading_ms(area):
    start = time.monotonic()
    for _ in range(20):
        lit_bytes(area)
    return (time.monotonic() - start) * 1000 / 20

print("(one reading of the prompt's row takes %.2f ms, of the whole screen %.1f ms: the"
      " resolution of these figures)" % (reading_ms(strip), reading_ms(screen)))
EOF
