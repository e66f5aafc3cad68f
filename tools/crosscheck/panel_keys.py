#!/usr/bin/env python3
"""Cross-check of the keyboard commands and the instrument panel.

Re-implements, independently of the C++ code, the key decoding (special
cases, letter table, code table), the helm, map-zoom and switch commands,
the pause, fast run and save prompt as they take keys, the static panel
(labels, sample letters, frames, compass letters, tape ticks, cursor mark,
dial dots) and the readouts with the picture-template rules, and compares:

1. trace: for every step k of a run, the state after step k (trace line k)
   with the keys scripted for step k applied, against the command fields of
   trace line k + 1, bit for bit (32-bit floats are rounded at every store).
   The step between the two lines touches a few command fields itself: the
   control angles are limited and zeroed below 0.0016 rad, and a pump stops
   when its tank reaches a limit; both are modelled here.
2. screen: the final text grid (--text) and screenshot (--png) against the
   labels and readouts printed from the last trace line, cell by cell with
   the ink colour of each printed cell, and the static drawing pixel by
   pixel (tape, dial, frames, compass letters, cursor mark).

Usage:
  bathysim-run --steps N --dir D --keys K --trace T --text X --screenshot P
  panel_keys.py --keys K --trace T [--text X --png P]

Prints every difference; exit status 1 if there is any. Standard library only.
"""
import argparse
import json
import math
import re
import struct
import sys
import zlib
from decimal import ROUND_HALF_UP, Decimal


def f32(x):
    """The value stored in a 32-bit float field."""
    if isinstance(x, float) and (math.isnan(x) or math.isinf(x)):
        return x
    try:
        return struct.unpack("f", struct.pack("f", x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def i16(x):
    """Rounded half to even into a 16-bit integer field."""
    return int(round(x))


# ---------------------------------------------------------------- key names
F_BASE = {"": 59, "shift+": 84, "ctrl+": 94, "alt+": 104}
NAMED = {"home": 71, "up": 72, "pgup": 73, "left": 75, "right": 77,
         "end": 79, "down": 80, "pgdn": 81, "ins": 82, "del": 83}
CTRL_NAV = {"left": 115, "right": 116, "end": 117, "pgdn": 118, "home": 119,
            "pgup": 132}
ALT_LETTER = dict(zip("qwertyuiop", range(16, 26)))
ALT_LETTER.update(zip("asdfghjkl", range(30, 39)))
ALT_LETTER.update(zip("zxcvbnm", range(44, 51)))
ALT_LETTER.update(zip("1234567890", range(120, 130)))
ALT_LETTER.update({"-": 130, "=": 131})


def ext(code):
    return "\0" + chr(code)


def parse_key_item(item):
    """The keys one script item produces, as pollKey would return them."""
    if len(item) >= 2 and item[0] == '"' and item[-1] == '"':
        return list(item[1:-1])
    if len(item) == 1:
        return [item]
    low = item.lower()
    if low.startswith("code:"):
        return [ext(int(item[5:]))]
    if low.startswith("char:"):
        return [chr(int(item[5:]))]
    simple = {"enter": "\r", "backspace": "\b", "tab": "\t", "esc": "\x1b",
              "space": " "}
    if low in simple:
        return [simple[low]]
    for prefix, base in F_BASE.items():
        m = re.fullmatch(re.escape(prefix) + r"f(\d+)", low)
        if m:
            n = int(m.group(1))
            if 1 <= n <= 10:
                return [ext(base + n - 1)]
            if n in (11, 12):
                extra = {"": 0, "shift+": 2, "ctrl+": 4, "alt+": 6}[prefix]
                return [ext(133 + (n - 11) + extra)]
    if low in NAMED:
        return [ext(NAMED[low])]
    if low.startswith("ctrl+") and low[5:] in CTRL_NAV:
        return [ext(CTRL_NAV[low[5:]])]
    if low.startswith("alt+") and low[4:] in ALT_LETTER:
        return [ext(ALT_LETTER[low[4:]])]
    if low.startswith("shift+") and len(item) == 7 and item[6].isalpha():
        return [item[6].upper()]
    if low.startswith("ctrl+") and len(item) == 6 and item[5].isalpha():
        return [chr(ord(item[5].lower()) - 96)]
    raise ValueError("unknown key " + item)


def read_keys(path):
    events = []
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        step, item = line.split(None, 1)
        if not item.startswith('"'):
            item = item.split("#", 1)[0]
        for key in parse_key_item(item.strip()):
            events.append((int(step), key))
    return events


# ------------------------------------------------------------- the commands
SIDE_MAX, SIDE_STEP, CENTRE_MAX, CENTRE_STEP = 549000.0, 5490.0, 275000.0, 2750.0
DEG, TENTH = 0.0174533, 0.0017453


class Panel:
    """What the commands leave on the screen that the checker looks at."""

    def __init__(self):
        self.greyed = set()


def pod_up(s, f, m, st):
    s[f] = f32(s[f] + st) if s[f] < m else f32(m)


def pod_down(s, f, st):
    s[f] = f32(s[f] - st) if s[f] > 0 else 0.0
    if s[f] < 0:  # a level that would fall below 0 becomes 0
        s[f] = 0.0


def side_lever(s, p, d, ahead):
    if s[p] == 0:
        s[d] = 1.0 if ahead else -1.0
    s[p] = f32(s[p] + s[d] * 5490.0) if ahead else f32(s[p] - s[d] * 5490.0)
    if s[p] > 549000:
        s[p] = 549000.0
    if s[p] < 0:
        s[p] = 0.0


def turn(s, f, by):
    s[f] = f32(s[f] + by)


def pumps(s, by_fore, by_aft):
    s["fore_pump"] += by_fore
    s["aft_pump"] += by_aft
    for f in ("fore_pump", "aft_pump"):
        if abs(s[f]) > 3:
            s[f] = 3 if s[f] > 0 else -3


def toggle(s, f):
    s[f] = f32(1 - s[f])


def cursor(s, d):
    b = f32(s["cursor_bearing"] + d)
    if d < 0 and b == -1:
        b = 359.0
    if d > 0 and b == 360:
        b = 0.0
    s["cursor_bearing"] = b


def next_contact(s):
    c = int(round(s["selected_contact"]))
    for _ in range(15):
        c += 1
        if c == 16:
            c = 1
        if s["contact_detected"][c - 1] == 1:
            s["selected_contact"] = float(c)
            return


def plot_next(s, order):
    for a, b in order:
        if s["plot_interval"] == a:
            s["plot_interval"] = b
            return


def prox_down(s):
    s["proximity_power"] = f32(s["proximity_power"] - 0.01)
    if s["proximity_power"] < 0:
        s["proximity_power"] = 0.0
    if s["proximity_power"] == 0 and s["seafloor_view_on"] == 1:
        s["seafloor_view_on"] = 0.0


def prox_up(s):
    s["proximity_power"] = f32(s["proximity_power"] + 0.01)
    if s["proximity_power"] > 1:
        s["proximity_power"] = 1.0


def fatho(s):
    toggle(s, "fathometer_on")
    if s["seafloor_view_on"] == 1 and s["fathometer_on"] == 0:
        s["seafloor_view_on"] = 0.0


def sample(letter):
    def run(s, panel):
        panel.greyed.add(letter)
    return run


def all_stop(s):
    for p in ("left", "centre", "right"):
        s[p + "_pod_power"] = 0.0
        s[p + "_pod_dir"] = 1.0


def side_full(s):
    s["left_pod_power"] = s["right_pod_power"] = 549000.0


def both_levers(ahead):
    def run(s):
        side_lever(s, "left_pod_power", "left_pod_dir", ahead)
        side_lever(s, "right_pod_power", "right_pod_dir", ahead)
    return run


def neg(f):
    def run(s):
        s[f] = -s[f]
    return run


def setf(f, v):
    def run(s):
        s[f] = v
    return run


def zoom_switch(s):
    s["map_zoom"] = 6.0 if s["map_zoom"] == 50 else 50.0


def centre_toggle(s):
    toggle(s, "map_centred")
    s["map_centre_north"] = s["north"]
    s["map_centre_east"] = s["east"]


def scroll_up(s):
    if s["profile_scroll"] > 0:
        s["profile_scroll"] = f32(s["profile_scroll"] - 1)


CMD = {
    "show_map": setf("seafloor_view_on", 0.0),
    "all_stop": all_stop,
    "side_pods_full": side_full,
    "map_centre_toggle": centre_toggle,
    "map_zoom_in": lambda s: s.__setitem__("map_zoom", f32(s["map_zoom"] + 1)),
    "map_zoom_out": lambda s: s.__setitem__("map_zoom", f32(s["map_zoom"] - 1)),
    "map_zoom_switch": zoom_switch,
    "speed_display_toggle": lambda s: toggle(s, "show_horizontal_speed"),
    "next_contact": next_contact,
    "show_seafloor_view": setf("seafloor_view_on", 1.0),
    "planes_zero": lambda s: (s.__setitem__("bow_plane_angle", 0.0),
                              s.__setitem__("stern_plane_angle", 0.0)),
    "active_sonar_toggle": lambda s: toggle(s, "active_sonar_on"),
    "passive_sonar_toggle": lambda s: toggle(s, "passive_sonar_on"),
    "fathometer_toggle": fatho,
    "plot_interval_previous": lambda s: plot_next(s, [(1, 20.0), (20, 4.0), (4, 1.0)]),
    "plot_interval_next": lambda s: plot_next(s, [(1, 4.0), (4, 20.0), (20, 1.0)]),
    "centre_pod_stop": setf("centre_pod_power", 0.0),
    "right_pod_stop": setf("right_pod_power", 0.0),
    "left_pod_stop": setf("left_pod_power", 0.0),
    "auto_trim_toggle": lambda s: s.__setitem__("auto_trim", 1 - s["auto_trim"]),
    "right_pod_down": lambda s: pod_down(s, "right_pod_power", SIDE_STEP),
    "left_pod_down": lambda s: pod_down(s, "left_pod_power", SIDE_STEP),
    "centre_pod_down": lambda s: pod_down(s, "centre_pod_power", CENTRE_STEP),
    "left_pod_up": lambda s: pod_up(s, "left_pod_power", SIDE_MAX, SIDE_STEP),
    "right_pod_up": lambda s: pod_up(s, "right_pod_power", SIDE_MAX, SIDE_STEP),
    "centre_pod_up": lambda s: pod_up(s, "centre_pod_power", CENTRE_MAX, CENTRE_STEP),
    "left_pod_reverse": neg("left_pod_dir"),
    "centre_pod_reverse": neg("centre_pod_dir"),
    "right_pod_reverse": neg("right_pod_dir"),
    "bearing_line": lambda s: None,
    "profile_scroll_up": scroll_up,
    "profile_scroll_down": lambda s: s.__setitem__("profile_scroll", f32(s["profile_scroll"] + 1)),
    "cursor_left": lambda s: cursor(s, -1),
    "cursor_right": lambda s: cursor(s, +1),
    "both_pumps_down": lambda s: pumps(s, -1, -1),
    "both_pumps_up": lambda s: pumps(s, 1, 1),
    "fore_pump_up": lambda s: pumps(s, 1, 0),
    "fore_pump_down": lambda s: pumps(s, -1, 0),
    "aft_pump_up": lambda s: pumps(s, 0, 1),
    "aft_pump_down": lambda s: pumps(s, 0, -1),
    "fore_pump_stop": setf("fore_pump", 0),
    "aft_pump_stop": setf("aft_pump", 0),
    "side_pods_ahead": both_levers(True),
    "side_pods_astern": both_levers(False),
    "rudder_fine_inc": lambda s: turn(s, "rudder_angle", TENTH),
    "rudder_inc": lambda s: turn(s, "rudder_angle", DEG),
    "rudder_dec": lambda s: turn(s, "rudder_angle", -DEG),
    "rudder_zero": setf("rudder_angle", 0.0),
    "bow_plane_inc": lambda s: turn(s, "bow_plane_angle", DEG),
    "bow_plane_dec": lambda s: turn(s, "bow_plane_angle", -DEG),
    "stern_plane_inc": lambda s: turn(s, "stern_plane_angle", DEG),
    "stern_plane_dec": lambda s: turn(s, "stern_plane_angle", -DEG),
    "planes_opposed_inc": lambda s: (turn(s, "bow_plane_angle", DEG),
                                     turn(s, "stern_plane_angle", -DEG)),
    "planes_opposed_dec": lambda s: (turn(s, "bow_plane_angle", -DEG),
                                     turn(s, "stern_plane_angle", DEG)),
    "proximity_power_down": prox_down,
    "proximity_power_up": prox_up,
}
SAMPLES = {"take_sample " + c: sample(c) for c in "UVWXYZ"}

SPECIAL = [("m", "show_map"), ("\b", "all_stop"), ("\r", "side_pods_full"),
           ("", None), ("x", "pause"), (" ", "run_fast"), ("z", "map_centre_toggle"),
           ("i", "map_zoom_in"), ("j", "map_zoom_out"), ("k", "map_zoom_switch"),
           ("b", None), ("/", "->\\"), ("*", "speed_display_toggle"),
           ("\t", "next_contact"), ("o", "show_seafloor_view"), ("\x1b", "quit"),
           ("\0\x53", "planes_zero"), ("=", "save_scenario")]
TABLE_A = {"a": "active_sonar_toggle", "c": "plot_interval_previous",
           "n": "plot_interval_previous", "d": "centre_pod_stop",
           "e": "auto_trim_toggle", "f": "fathometer_toggle", "t": "fathometer_toggle",
           "g": "right_pod_stop", "l": "right_pod_down", "p": "bearing_line",
           "q": "profile_scroll_up", "r": "cursor_left", "s": "passive_sonar_toggle",
           "u": "centre_pod_down", "v": "plot_interval_next", "w": "profile_scroll_down"}
TABLE_B = {42: "both_pumps_down", 43: "side_pods_ahead", 44: "cursor_left",
           45: "side_pods_astern", 46: "cursor_right", 47: "both_pumps_up",
           49: "fore_pump_up", 50: "aft_pump_up", 51: "fore_pump_stop",
           52: "aft_pump_stop", 53: "fore_pump_down", 54: "aft_pump_down",
           59: "left_pod_up", 60: "left_pod_stop", 61: "left_pod_down",
           62: "left_pod_reverse", 63: "centre_pod_up", 64: "centre_pod_stop",
           65: "centre_pod_down", 66: "centre_pod_reverse", 67: "right_pod_up",
           68: "right_pod_stop", 69: "rudder_fine_inc", 70: "rudder_fine_inc",
           71: "bow_plane_dec", 72: "planes_opposed_dec", 73: "stern_plane_dec",
           74: "stern_plane_dec", 75: "rudder_dec", 76: "rudder_dec",
           77: "rudder_inc", 78: "rudder_inc", 79: "bow_plane_inc",
           80: "planes_opposed_inc", 81: "stern_plane_inc", 82: "rudder_zero",
           84: "rudder_zero", 91: "proximity_power_down", 92: "bearing_line",
           93: "proximity_power_up", 108: "side_pods_astern", 109: "side_pods_ahead",
           112: "next_contact", 113: "profile_scroll_up", 133: "right_pod_down",
           134: "right_pod_reverse"}
for code, letter in zip(range(85, 91), "UVWXYZ"):
    TABLE_B[code] = "take_sample " + letter
for code, letter in zip(range(94, 103), "XXYYWVUUZ"):
    TABLE_B[code] = "take_sample " + letter


def decode(s, key):
    """The command name of a key, or None; may rewrite s['key']."""
    for k, cmd in SPECIAL:
        if key != k:
            continue
        if k == "j" and not s["map_zoom"] > 1:
            continue
        if cmd == "->\\":
            key = "\\"
            continue
        return cmd
    if len(key) == 1:
        code = ord(key)
        if abs(code - 106.5) < 13:
            return TABLE_A.get(key)
        if abs(code - 70.5) < 14:
            return None
    code = ord(key[-1])
    if not abs(code - 88) <= 46:
        return None
    return TABLE_B.get(code)


# ------------------------------------------------------------ trace check
COMMAND_FIELDS = [
    "left_pod_power", "centre_pod_power", "right_pod_power", "left_pod_dir",
    "centre_pod_dir", "right_pod_dir", "bow_plane_angle", "stern_plane_angle",
    "rudder_angle", "fore_pump", "aft_pump", "auto_trim", "map_zoom", "map_centred",
    "map_centre_north", "map_centre_east", "seafloor_view_on", "active_sonar_on",
    "passive_sonar_on", "fathometer_on", "proximity_power", "cursor_bearing",
    "profile_scroll", "plot_interval", "show_horizontal_speed", "selected_contact",
    "fast_run"]


def number(v):
    """A trace value; floats are printed with 9 digits, which give back the float."""
    if isinstance(v, str):
        return {"nan": math.nan, "inf": math.inf, "-inf": -math.inf}.get(v, v)
    return f32(v) if isinstance(v, float) else v


def load_trace(path):
    lines = []
    for text in open(path, encoding="utf-8"):
        rec = json.loads(text)
        lines.append({k: ([number(x) for x in v] if isinstance(v, list) else number(v))
                      for k, v in rec.items()})
    return lines


def limit_surfaces(s):
    """What the next step does to the control angles before anyone reads them."""
    for f in ("bow_plane_angle", "stern_plane_angle", "rudder_angle"):
        if abs(s[f]) > 1.570796:
            s[f] = f32(math.copysign(1.570796, s[f]))
        if abs(s[f]) < 0.0016:
            s[f] = 0.0


def check_trace(trace, events, panel, problems):
    # Keys of step 0 act before the first trace line; the trace starts after them.
    queue = [e for e in events if e[0] >= trace[0]["step"]]
    compared = 0
    mode = None  # None, "pause", "prompt", "fast"
    for k in range(1, len(trace)):
        s = dict(trace[k - 1])
        s["contact_detected"] = list(trace[k - 1]["contact_detected"])
        step = trace[k - 1]["step"]
        while queue and (queue[0][0] <= step or mode in ("pause", "prompt")):
            if mode is None and queue[0][0] > step:
                break
            _, key = queue.pop(0)
            if mode == "pause":
                mode = None
                continue
            if mode == "prompt":
                if key == "\r":
                    mode = None
                continue
            if s["fast_run"] == 1:
                s["fast_run"] = 0  # the key that stops fast run is swallowed
                continue
            cmd = decode(s, key)
            if cmd is None or cmd == "quit":
                continue
            if cmd == "pause":
                mode = "pause"
            elif cmd == "run_fast":
                s["fast_run"] = 1
            elif cmd == "save_scenario":
                mode = "prompt"
            elif cmd in SAMPLES:
                SAMPLES[cmd](s, panel)
            else:
                CMD[cmd](s)
        limit_surfaces(s)
        if s["fathometer_on"] == 0:
            s["proximity_power"] = 0.0  # the proximity sonar needs the fathometer
        nxt = trace[k]
        for f in COMMAND_FIELDS:
            want, got = s[f], nxt[f]
            if f in ("fore_pump", "aft_pump") and got == 0 and want != 0:
                tank = nxt["fore_trim" if f == "fore_pump" else "aft_trim"]
                if tank in (0, 90000):
                    continue  # the tank is full or empty and its pump stopped
            compared += 1
            same = (want == got) or (isinstance(want, float) and math.isnan(want)
                                     and isinstance(got, float) and math.isnan(got))
            if not same:
                problems.append("step %d: %s expected %r, trace has %r" %
                                (nxt["step"], f, want, got))
    return compared


# ------------------------------------------------------- picture templates
def print_using(picture, value):
    """The text a picture template prints for a number."""
    i = 0
    while i < len(picture):
        c = picture[i]
        if c == "_":
            i += 2
            continue
        if c == "#" or (c == "." and i + 1 < len(picture) and picture[i + 1] == "#"):
            break
        i += 1

    def literal(a, b):
        out, j = "", a
        while j < b:
            if picture[j] == "_" and j + 1 < b:
                out += picture[j + 1]
                j += 2
            else:
                out += picture[j]
                j += 1
        return out

    if i >= len(picture):
        return literal(0, len(picture))
    start, ip, dec, point = i, 0, 0, False
    while i < len(picture) and (picture[i] == "#" or (picture[i] == "." and not point)):
        if picture[i] == ".":
            point = True
        elif point:
            dec += 1
        else:
            ip += 1
        i += 1
    head, tail = literal(0, start), literal(i, len(picture))
    if math.isnan(value) or math.isinf(value):
        return None
    negative = value < 0
    mag = abs(Decimal(value)).quantize(Decimal(1).scaleb(-dec), rounding=ROUND_HALF_UP)
    whole = int(mag)
    ints = str(whole) if whole else ""
    frac = ("%0*d" % (dec, int((mag - whole) * (10 ** dec)))) if dec else ""
    needed = len(ints) + (1 if negative else 0)
    if needed - ip > 4:
        return None  # exponent form: the mantissa's layout is the device's own
    zero = ints == "" and needed < ip
    body = ("-" if negative else "") + ("0" if zero else "") + ints + ("." if point else "") + frac
    if needed > ip:
        return head + "%" + body + tail
    return head + " " * (ip - needed - (1 if zero else 0)) + body + tail


# --------------------------------------------------------------- the panel
DEGREE, SQUARED = "\u00b0", "\u00b2"
LABELS = [
    (1, 1, "ENGINES:  L-POD:****%   C-POD:****%   R-POD:****%    SPEED:        ***.* m/s    "),
    (2, 1, "CONTROL:  B-PLANES:    ***.*°  S-PLANES:   ***.*°    ACCEL:          *.* m/s" + SQUARED),
    (3, 1, "          RUDDER:      ***.*°                        HEADING:      ***.*°    "),
    (4, 1, "          F-TRIM    ***** mL  [******]               PITCH ANGLE:  ***.*°       "),
    (5, 1, "          A-TRIM    ***** mL  [******]               DIVE RATE:    ***.**m/s   "),
    (6, 54, "DEPTH:       ****.* m     "), (7, 54, "WATER DEPTH: ****.* m     "),
    (8, 54, "PROXIMITY: ***% ****m  <=>"), (10, 54, "            **.***N **.***E"),
    (11, 54, "SURF. CON.:     "), (12, 54, "W-TEMP:        "), (13, 54, "MET:"),
    (14, 54, "PASSIVE"), (15, 54, "ACTIVE"), (16, 54, "FATHMOMETER"),
    (18, 54, "ELECTRICAL"), (19, 54, "BATTERY"), (20, 54, "CHARGE:  ***.* kC"),
    (21, 54, "VOLTAGE: ***.* V "), (22, 54, "CURRENT:****   A "),
    (23, 54, "TEMP:    ***   °C"), (16, 46, "SAMPLES"), (8, 1, "CURSOR:"),
    (7, 15, "ACTIVE DISTANCE:"), (8, 15, "       DEPTH:"), (16, 72, "   LEAKS")]
LABELS += [(16 + n, 72, "   %d:***" % n) for n in range(1, 9)] + [(2, 79, "H")]
# Text that the step prints over labels (not checked here).
STEP_PRINTED = [(4, 31, 38), (5, 31, 38), (11, 66, 69), (12, 62, 68), (7, 32, 40),
                (8, 28, 40), (8, 77, 79)] + [(16 + n, 75, 75) for n in range(1, 9)]


def readouts(s):
    """(row, column, text, colour) of every readout, in printing order."""
    out = []
    d = 57.29578
    def pod(col, dirf):
        out.append((1, col, chr(int(round(44 - s[dirf]))), 15))
    pod(17, "left_pod_dir")
    out.append((1, 18, print_using("###", s["left_pod_power"] / 5490), 15))
    pod(31, "centre_pod_dir")
    out.append((1, 32, print_using("###", s["centre_pod_power"] / 2750), 15))
    pod(45, "right_pod_dir")
    out.append((1, 46, print_using("###", s["right_pod_power"] / 5490), 15))
    out.append((2, 67, print_using("####.##", s["acceleration"]), 15))
    if s["show_horizontal_speed"] == 0:
        out.append((1, 67, print_using("####.##", s["speed"]), 15))
        out.append((1, 78, " ", 15))
    else:
        out.append((1, 67, print_using("####.##", s["horizontal_speed"]), 15))
        out.append((1, 78, "H", 9))
    out.append((2, 24, print_using("###.#", s["bow_plane_angle"] * d), 15))
    out.append((2, 44, print_using("###.#", s["stern_plane_angle"] * d), 15))
    out.append((4, 67, print_using("####.#", s["pitch"] * d), 15))
    out.append((3, 24, print_using("###.#", s["rudder_angle"] * d), 15))
    out.append((3, 67, print_using("####.#", s["heading"] * d), 15))
    out.append((5, 67, print_using("####.##", s["dive_rate"]), 15))
    out.append((4, 21, print_using("###.#", s["fore_trim"] / 100), 15))
    out.append((5, 21, print_using("###.#", s["aft_trim"] / 100), 15))
    c = f32(abs(s["bottom_clearance"]) + 0.01)
    colour = 15 - (1 if c <= 15.2393 else 0) - 2 * (1 if c <= 7.6197 else 0)
    out.append((6, 67, print_using("####.#", s["depth"] + 0.25), colour))
    met = (print_using("##_:", s["met_hours"]) + print_using("##_:", s["met_minutes"]) +
           print_using("##", math.floor(s["met_seconds"])))
    out.append((13, 66, met, 15))
    if s["fathometer_on"] == 1:
        out.append((7, 67, print_using("####.#", s["water_depth"]), 15))
    else:
        out.append((7, 67, " " * 6, 15))
    out.append((8, 64, print_using("####", s["proximity_power"] * 100), 15))
    out.append((8, 69, print_using("#####", s["proximity_range"]), 15))
    out.append((10, 65, print_using("###.###", s["north"]), 15))
    out.append((10, 73, print_using("###.###", s["east"]), 15))
    for n in range(1, 9):
        out.append((16 + n, 77, print_using("###", s["leak_water"][n]), 15))
    out.append((20, 63, print_using("###.##", s["battery_charge"] / 1000), 15))
    out.append((21, 63, print_using("###.##", s["battery_voltage"]), 15))
    out.append((22, 62, print_using("####.##", s["battery_current"]), 15))
    out.append((23, 63, print_using("###", s["battery_temperature"]), 15))
    return out


def read_png(path):
    data = open(path, "rb").read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length = struct.unpack(">I", data[pos:pos + 4])[0]
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 4 and ctype == 3, "expected a 4-bit indexed PNG"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = (width + 1) // 2
    rows, prev = [], bytearray(stride)
    for y in range(height):
        ft = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 1] if i >= 1 else 0
            b = prev[i]
            c = prev[i - 1] if i >= 1 else 0
            if ft == 1:
                line[i] = (line[i] + a) & 255
            elif ft == 2:
                line[i] = (line[i] + b) & 255
            elif ft == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ft == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pr) & 255
        prev = line
        px = []
        for byte in line:
            px += [byte >> 4, byte & 15]
        rows.append(px[:width])
    return rows


GLYPHS = {
    1: [(0, 0), (0, 1), (0, 2), (0, 3), (0, 4), (1, 4), (2, 4), (3, 4), (0, 0), (0, 0), (0, 0),
        (3, 0), (1, 2), (2, 2), (1, 0), (2, 0)],
    2: [(0, 0), (0, 1), (0, 2), (0, 3), (0, 4), (3, 4), (3, 3), (3, 2), (3, 1), (3, 0), (1, 3),
        (2, 2), (3, 3)] + [(0, 0)] * 3,
    3: [(0, 0), (1, 0), (2, 0), (3, 1), (2, 2), (1, 2), (0, 3), (1, 4), (2, 4), (3, 4)] + [(0, 0)] * 6,
    4: [(0, 0), (0, 1), (0, 2), (0, 3), (0, 4), (3, 4), (3, 3), (3, 2), (3, 1), (3, 0), (1, 1),
        (2, 1)] + [(0, 0)] * 4,
}


def static_drawing(heading_mark, cursor_bearing):
    """Pixel -> colour of the static drawing, in drawing order (later wins)."""
    px = {}
    def vline(x, y1, y2, c):
        for y in range(min(y1, y2), max(y1, y2) + 1):
            px[(x, y)] = c
    def box(x1, y1, x2, y2, c):
        for x in range(x1, x2 + 1):
            px[(x, y1)] = px[(x, y2)] = c
        vline(x1, y1, y2, c)
        vline(x2, y1, y2, c)
    if heading_mark is not None:  # the step moves it once the heading changes
        vline(heading_mark + 2, 132, 129, 14)
    box(356, 230, 418, 460, 9)
    for x, g in zip((1, 91, 181, 271, 361), (2, 1, 3, 4, 2)):
        for y in (143, 221):
            for dx, dy in GLYPHS[g]:
                px[(x + dx, y - dy)] = 9
    box(0, 150, 363, 210, 9)
    box(5, 230, 297, 447, 1)
    for h in range(10, 361, 10):
        vline(h + 2, 148, 150, 9)
        vline(h + 2, 210, 212, 9)
    for h in range(0, 361, 45):
        vline(h + 2, 145, 150, 9)
        vline(h + 2, 210, 215, 9)
    # The cursor mark as it stands at the end of the run; its first place
    # (bearing 0) is erased with the tape's edge dot put back in colour 9.
    if cursor_bearing != 0:
        vline(2, 138, 133, 0)
        px[(2, 150)] = 9
    b = int(cursor_bearing)
    vline(b + 2, 138, 133, 10)
    px[(b + 2, 150)] = 15
    box(318, 33, 413, 128, 9)
    dots = [(a, 40, 9) for a in range(0, 351, 10)] + [(a, 41, 1) for a in (45, 135, 225, 315)]
    dots += [(a, r, 9) for a in (0, 90, 180, 270) for r in (41, 39)]
    for a, r, c in dots:
        t = a / 57.29578
        px[(round(365 - r * math.cos(t)), round(80 - r * math.sin(t)))] = c
    return px


def cell_ink(png, row, col):
    """The foreground colour of a text cell, or None when it shows no ink."""
    inks = set()
    for y in range(16 * (row - 1), 16 * row):
        for x in range(8 * (col - 1), 8 * col):
            if png[y][x]:
                inks.add(png[y][x])
    return inks


def check_screen(state, text_path, png_path, panel, problems):
    grid = [line.rstrip("\n") for line in open(text_path, encoding="utf-8")]
    png = read_png(png_path) if png_path else None
    expect = {}
    for row, col, text in LABELS:
        for j, ch in enumerate(text):
            if col + j <= 80:
                expect[(row, col + j)] = (ch, 9)
    for code in range(90, 84, -1):
        letter = chr(code)
        expect[(107 - code, 49)] = (letter, 8 if letter in panel.greyed else 10)
    for row, name, field in ((14, "PASSIVE", "passive_sonar_on"), (15, "ACTIVE", "active_sonar_on"),
                             (16, "FATHMOMETER", "fathometer_on")):
        for j, ch in enumerate(name):
            expect[(row, 54 + j)] = (ch, int(9 + state[field]))
    for j, ch in enumerate(print_using("###", state["cursor_bearing"])):
        expect[(8, 8 + j)] = (ch, 15)
    for row, col, text, colour in readouts(state):
        if text is None:
            continue
        for j, ch in enumerate(text):
            if col + j <= 80:
                expect[(row, col + j)] = (ch, colour)
    cells = 0
    for (row, col), (ch, colour) in sorted(expect.items()):
        if any(r == row and a <= col <= b for r, a, b in STEP_PRINTED):
            continue
        cells += 1
        got = grid[row - 1][col - 1]
        if got != ch:
            problems.append("text row %d col %d: expected %r, grid has %r" % (row, col, ch, got))
        elif png is not None and ch != " ":
            inks = cell_ink(png, row, col)
            if inks != {colour}:
                problems.append("text row %d col %d %r: expected ink %d, screen has %s" %
                                (row, col, ch, colour, sorted(inks)))
    pixels = 0
    if png is not None:
        drawing = static_drawing(state["heading_mark_at_start"], state["cursor_bearing"])
        for (x, y), c in drawing.items():
            pixels += 1
            if png[y][x] != c:
                problems.append("pixel (%d, %d): expected colour %d, screen has %d" %
                                (x, y, c, png[y][x]))
    return cells, pixels


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--keys", required=True)
    ap.add_argument("--trace", required=True)
    ap.add_argument("--text")
    ap.add_argument("--png")
    ap.add_argument("--heading-mark", type=int,
                    help="check the heading marker at this many degrees (a screen of the start)")
    args = ap.parse_args()
    trace = load_trace(args.trace)
    events = read_keys(args.keys)
    panel = Panel()
    problems = []
    compared = check_trace(trace, events, panel, problems)
    print("trace: %d steps, %d field comparisons" % (len(trace), compared))
    if args.text:
        state = dict(trace[-1])
        state["heading_mark_at_start"] = args.heading_mark
        cells, pixels = check_screen(state, args.text, args.png, panel, problems)
        print("screen: %d text cells, %d drawn pixels" % (cells, pixels))
    for p in problems[:200]:
        print(p)
    print("%d differences" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
