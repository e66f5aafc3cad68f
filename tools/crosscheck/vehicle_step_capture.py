# Runs inside gdb (gdb -x): records, for every simulation step of a
# bathysim-run, the whole state record and the random generator at the
# start of the step and again when the vehicle phases are done (at the entry
# of the contact and sonar phase), and every Terminal call made in between
# with the name of the step phase that made it. Written as JSON Lines to the
# file named by the environment variable VSTEP_OUT. Used by vehicle_step.py.
import json
import os

import gdb

OUT = open(os.environ["VSTEP_OUT"], "w")
SKIP = {"depth_grid", "region_grid", "glyph_dx_table", "glyph_dy_table",
        "contact_view", "colour_rank"}
PHASES = set(os.environ.get("VSTEP_PHASES", "").split(","))
TERMINAL_CALLS = ["setColor", "locate", "printUsing", "printText", "drawLine", "setPixel"]
ARGS = {
    "setColor": ["colour"],
    "locate": ["row", "column"],
    "printUsing": ["picture", "value"],
    "printText": ["text"],
    "drawLine": ["x1", "y1", "x2", "y2", "colour"],
    "setPixel": ["x", "y", "colour"],
}


def value_of(v):
    t = v.type.strip_typedefs()
    if t.code == gdb.TYPE_CODE_FLT:
        return float(v)
    if t.code == gdb.TYPE_CODE_INT:
        return int(v)
    if t.code == gdb.TYPE_CODE_STRUCT:
        names = [f.name for f in t.fields()]
        if "_M_elems" in names:
            e = v["_M_elems"]
            lo, hi = e.type.strip_typedefs().range()
            return [value_of(e[i]) for i in range(lo, hi + 1)]
        if "_M_len" in names and "_M_str" in names:
            n = int(v["_M_len"])
            return v["_M_str"].string(length=n) if n else ""
    return None


def dump(kind, step):
    st = gdb.parse_and_eval("sim.state")
    d = {}
    for f in st.type.strip_typedefs().fields():
        if f.name in SKIP:
            continue
        val = value_of(st[f.name])
        if val is not None:
            d[f.name] = val
    rng = int(gdb.parse_and_eval("sim.term.random_state_"))
    OUT.write(json.dumps({"kind": kind, "step": step, "rng": rng, "state": d}) + "\n")


def phase_of(frame):
    f = frame.older()
    while f is not None:
        name = (f.name() or "").split("(")[0].split("::")[-1]
        if name in PHASES or name == "simulationStep":
            return name
        f = f.older()
    return "?"


class TerminalCall(gdb.Breakpoint):
    def __init__(self, method):
        super().__init__("bathysim::Terminal::" + method, internal=True)
        self.method = method
        self.enabled = False

    def stop(self):
        frame = gdb.newest_frame()
        caller = frame.older()
        if caller is not None and "Terminal::" in (caller.name() or ""):
            return False  # a Terminal call made by the Terminal itself
        args = []
        for a in ARGS[self.method]:
            try:
                args.append(value_of(frame.read_var(a)))
            except ValueError:
                args.append(None)
        if self.method == "setPixel" and len(args) == 3 and args[2] is None:
            args = args[:2]
        OUT.write(json.dumps({"kind": "call", "phase": phase_of(frame),
                              "fn": self.method, "args": args}) + "\n")
        return False


calls = [TerminalCall(m) for m in TERMINAL_CALLS]
counter = {"step": 0}


class StepEntry(gdb.Breakpoint):
    def stop(self):
        counter["step"] += 1
        dump("entry", counter["step"])
        for c in calls:
            c.enabled = True
        return False


class ContactPhaseEntry(gdb.Breakpoint):
    def stop(self):
        for c in calls:
            c.enabled = False
        dump("vehicle_done", counter["step"])
        return False


StepEntry("bathysim::simulationStep", internal=True)
ContactPhaseEntry("bathysim::contactAndSonarPhase", internal=True)
gdb.execute("run")
OUT.close()
