"""The figures of a dive: duration, deepest point, bottom time, distance over
ground, charge used, leaks, contacts heard; as text and as one JSON object."""
import bisect
import json
import math

import numpy as np

from . import digest, fields, kinds, names


def figures(trace):
    kept, first, last, sums = trace.kept, trace.first, trace.last, trace.sums
    t_first = float(digest.mission_seconds(first)[0])
    t_last = float(digest.mission_seconds(last)[0])
    deepest = int(np.nanargmax(kept["depth"])) if np.isfinite(kept["depth"]).any() else 0
    start_charge = float(first["battery_charge"][0] + first["battery_current"][0] * 0.25)
    new_leaks = sorted({detail for kind, _, detail in trace.events if kind == "leak"})
    heard = []
    for i, steps in enumerate(sums["heard_steps"]):
        if steps:
            heard.append({"contact": i + 1,
                          "kind": kinds.kind(float(first["contact_signature"][0][i])),
                          "heard_s": float(steps) * fields.SECONDS_PER_STEP})
    return {
        "scenario": trace.header["scenario_name"],
        "steps": int(sums["rows"]),
        "start_s": t_first - fields.SECONDS_PER_STEP,
        "duration_s": t_last - t_first + fields.SECONDS_PER_STEP,
        "max_depth_m": float(kept["depth"][deepest]),
        "max_depth_at_s": float(digest.mission_seconds(kept)[deepest]),
        "bottom_time_s": sum(b - a + 1 for a, b in floor_stays(sums["contact_runs"], sums["off_floor_runs"]))
        * fields.SECONDS_PER_STEP,
        "contact_time_s": sums["bottom_steps"] * fields.SECONDS_PER_STEP,
        "hard_contacts": sums["hard_contacts"],
        "distance_m": sums["distance_m"],
        "charge_used_kC": (start_charge - float(last["battery_charge"][0])) / 1000.0,
        "charge_left_kC": float(last["battery_charge"][0]) / 1000.0,
        "new_leaks": len(new_leaks),
        "leaks_damaged": new_leaks,
        "saves": [detail for kind, _, detail in trace.events if kind == "save"],
        "fast_run_s": sum(end - start for start, end in fast_spans(trace)),
        "contacts_heard": heard,
        "truncated": bool(trace.truncated),
    }


# A lift-off shorter than this, the hull staying near the floor, is part
# of the time on the floor (a hull bumping along the bottom).
LIFT_OFF_S = 60.0


def floor_stays(contact_runs, off_floor_runs):
    """[first, last] step of each stay on the floor: runs of contact steps
    joined across lift-offs shorter than LIFT_OFF_S in which the hull stayed
    within the floor band."""
    gap_steps = LIFT_OFF_S / fields.SECONDS_PER_STEP
    away = sorted(off_floor_runs)
    starts = [a for a, _ in away]
    stays = []
    for first, last in sorted(contact_runs):
        if stays:
            before = bisect.bisect_left(starts, first) - 1
            left_floor = before >= 0 and away[before][1] > stays[-1][1]
            if first - stays[-1][1] - 1 <= gap_steps and not left_floor:
                stays[-1][1] = last
                continue
        stays.append([first, last])
    return stays


def fast_spans(trace):
    """(start, end) mission seconds of each fast run."""
    spans, start = [], None
    times = dict(zip(trace.kept["step"].astype(np.int64).tolist(),
                     digest.mission_seconds(trace.kept).tolist()))
    if trace.first["fast_run"][0] == 1:
        start = float(digest.mission_seconds(trace.first)[0])
    for kind, step, _ in trace.events:
        if kind == "fast_start" and start is None:
            start = times[step]
        elif kind == "fast_end" and start is not None:
            spans.append((start, times[step]))
            start = None
    if start is not None:
        spans.append((start, float(digest.mission_seconds(trace.last)[0])))
    return spans


# From here on a figure is shown with its power of ten: the page's summary
# keeps to its width whatever a far-fetched trace holds.
FIXED_BELOW = 1e9


def _clock(seconds):
    if not math.isfinite(seconds):
        return "-:--:--"
    if abs(seconds) >= FIXED_BELOW:
        return f"{seconds:.4g} s"
    seconds = int(round(seconds))
    return f"{seconds // 3600}:{seconds // 60 % 60:02d}:{seconds % 60:02d}"


def _fixed(value, places):
    return f"{value:.{places}f}" if abs(value) < FIXED_BELOW else f"{value:.4g}"


def text(f):
    out = [
        f"scenario          {names.printable(f['scenario'])}",
        f"duration          {_clock(f['duration_s'])} ({_fixed(f['duration_s'], 2)} s, {f['steps']} steps)",
        f"deepest point     {_fixed(f['max_depth_m'], 1)} m at {_clock(f['max_depth_at_s'])}",
        f"bottom time       {_clock(f['bottom_time_s'])} on the floor ({_clock(f['contact_time_s'])} touching,"
        f" {f['hard_contacts']} hard contacts)",
        f"distance          {_fixed(f['distance_m'] / 1000, 3)} km over ground",
        f"charge used       {_fixed(f['charge_used_kC'], 1)} kC ({_fixed(f['charge_left_kC'], 1)} kC left)",
        f"new leaks         {f['new_leaks']}"
        + (f" (leak {', '.join(str(k) for k in f['leaks_damaged'])})" if f['new_leaks'] else ""),
        f"fast run          {_clock(f['fast_run_s'])}",
        f"saves             {', '.join(names.printable(n) for n in f['saves']) if f['saves'] else 'none'}",
        f"contacts heard    {len(f['contacts_heard'])}"
        + (" (contact, kind, total time heard)" if f["contacts_heard"] else ""),
    ]
    for c in f["contacts_heard"]:
        out.append(f"  {c['contact']:2d} {c['kind']:<9} {_clock(c['heard_s'])}")
    return "\n".join(out) + "\n"


def _no_nan(value):
    """JSON has no NaN or infinity: such a figure is null."""
    if isinstance(value, float) and not math.isfinite(value):
        return None
    if isinstance(value, dict):
        return {k: _no_nan(v) for k, v in value.items()}
    if isinstance(value, list):
        return [_no_nan(v) for v in value]
    return value


def as_json(f):
    return json.dumps(_no_nan(f), sort_keys=False)
