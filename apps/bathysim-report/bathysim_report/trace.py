"""Reading a whole trace: its chunks are digested in parallel worker
processes and the pieces joined in order. Only the kept rows, the events,
the sums and the sonar picture stay in memory, so a trace of a million
steps is drawn in the same small memory as one of a thousand."""
import multiprocessing
import os
import sys

import numpy as np

from . import chunks, digest, lines

TARGET_BUCKETS = 1500
TARGET_SONAR_ROWS = 600
WORKERS = 4
SURFACING_FROM_M = 5.0

_job = {}


def _work(span):
    path, layout = _job["path"], _job["layout"]
    before_line, text_lines, tail = chunks.read_range(path, *span)
    if tail is not None and lines.is_complete(tail):
        text_lines.append(tail)
        tail = None
    before = lines.parse([before_line], layout, 0) if before_line else None
    step_before = int(before["step"][0]) if before is not None else 0
    cols = lines.parse(text_lines, layout, step_before)
    result = None
    if cols is not None:
        result = digest.digest(cols, before, _job["bucket_steps"], _job["bin_steps"],
                               _job["region"])
    last_step = int(cols["step"][-1]) if cols is not None else step_before
    return result, tail, last_step


class Trace:
    """The digested trace: kept rows (columns), events, sums, sonar picture."""


def _merge(parts, bin_steps):
    parts = [p for p in parts if p is not None]
    trace = Trace()
    trace.kept = {name: np.concatenate([p["kept"][name] for p in parts])
                  for name in parts[0]["kept"]}
    trace.events = [e for p in parts for e in p["events"]]
    trace.first = parts[0]["first"]
    trace.last = parts[-1]["last"]
    total = {}
    for p in parts:
        for name, value in p["sums"].items():
            total[name] = total[name] + value if name in total else value
    trace.sums = total
    end = max(p["sonar"][0] + len(p["sonar"][1]) for p in parts)
    picture = np.full((end, 360), -np.inf)
    for p in parts:
        first, part = p["sonar"]
        picture[first:first + len(part)] = np.maximum(picture[first:first + len(part)], part)
    trace.sonar = picture
    trace.sonar_bin_steps = bin_steps
    trace.events = _surfacings(trace.events, trace.kept)
    return trace


def _surfacings(events, kept):
    """Only surfacings that come up from below the waves: a vehicle rocking at
    the surface crosses the surface line again and again."""
    depth_at = dict(zip(kept["step"].astype(np.int64).tolist(), kept["depth"].tolist()))
    steps = np.array(sorted(depth_at))
    depths = np.array([depth_at[s] for s in steps])
    kept_events, since = [], 0
    for event in events:
        kind, step, _ = event
        if kind == "surface":
            a, b = np.searchsorted(steps, since), np.searchsorted(steps, step)
            if b <= a or depths[a:b].max() < SURFACING_FROM_M:
                continue
            since = step
        kept_events.append(event)
    return kept_events


def layout_of(path):
    """The layout of the trace's lines, from its first line."""
    with open(path, "rb") as f:
        return lines.Layout(f.readline().decode("utf-8", "replace"), path)


def read(path, region, warn=sys.stderr):
    """The digested trace of the file; raises lines.TraceError."""
    layout = layout_of(path)
    first_line_bytes = layout.first_line_bytes
    estimate = max(1, os.path.getsize(path) // max(1, first_line_bytes))
    _job.update(path=path, layout=layout, region=region,
                bucket_steps=max(1, -(-estimate // TARGET_BUCKETS)),
                bin_steps=max(1, -(-estimate // TARGET_SONAR_ROWS)))
    spans = chunks.ranges(path)
    if len(spans) == 1:
        results = [_work(spans[0])]
    else:
        with multiprocessing.get_context("fork").Pool(min(WORKERS, len(spans))) as pool:
            results = pool.map(_work, spans, chunksize=1)
    tail = results[-1][1]
    if tail is not None:
        last_step = results[-1][2]
        warn.write(f"bathysim-report: {path}: the last line is cut short; drawing the "
                   f"{last_step} complete steps before it\n")
    parts = [r[0] for r in results]
    if all(p is None for p in parts):
        raise lines.TraceError(f"{path}: no complete trace line")
    trace = _merge(parts, _job["bin_steps"])
    trace.header = layout.header
    trace.truncated = tail is not None
    trace.path = path
    return trace
