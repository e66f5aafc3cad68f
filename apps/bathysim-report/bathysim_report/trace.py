"""Reading a whole trace: the chunks of a file are digested in parallel
worker processes, a trace coming down a pipe (a replay) batch by batch as it
comes, and the pieces joined in order. Only the kept rows, the events, the
sums and the sonar picture stay in memory, so a trace of a million steps is
drawn in the same small memory as one of a thousand."""
import multiprocessing
import os
import signal
import sys

import numpy as np

from . import chunks, digest, events, lines

TARGET_BUCKETS = 1500
TARGET_SONAR_ROWS = 600
WORKERS = 4
FOLD_PARTS = 64  # a replay's parts folded into one this often (512 MB of trace)

_job = {}


def _quiet_worker():
    """Workers leave the signals to the report: it ends the pool."""
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, signal.SIG_DFL)


def _work(span):
    """(digest or None, cut-short tail or None, last step, message of the
    first bad line or None) of the lines that begin in a byte range."""
    path, layout = _job["path"], _job["layout"]
    first, before_line, text_lines, tail = chunks.read_range(path, *span)
    if tail is not None and lines.is_complete(tail):
        text_lines.append(tail)
        tail = None
    try:
        before = lines.parse([before_line], layout, 0) if before_line else None
    except lines.TraceError:
        before = None  # the chunk before this one names that line
    step_before = int(before["step"][0]) if before is not None else 0
    try:
        cols = lines.parse(text_lines, layout, step_before)
    except lines.LineError as error:
        line = chunks.line_number(path, first) + error.row
        return None, None, step_before, f"{path} line {line}: {error.problem}"
    result = None
    if cols is not None:
        result = digest.digest(cols, before, _job["bucket_steps"], _job["bin_steps"],
                               _job["region"])
    last_step = int(cols["step"][-1]) if cols is not None else step_before
    return result, tail, last_step, None


class Trace:
    """The digested trace: kept rows (columns), events, sums, sonar picture."""


def _sums(parts):
    total = {}
    for p in parts:
        for name, value in p["sums"].items():
            total[name] = total[name] + value if name in total else value
    return total


def _sonar(parts, first=0):
    """The sonar pictures of the parts as one, from bin `first` on."""
    end = max(p["sonar"][0] + len(p["sonar"][1]) for p in parts)
    picture = np.full((end - first, 360), -np.inf)
    for p in parts:
        at, part = p["sonar"]
        rows = slice(at - first, at - first + len(part))
        picture[rows] = np.maximum(picture[rows], part)
    return picture


def _kept(parts):
    return {name: np.concatenate([p["kept"][name] for p in parts]) for name in parts[0]["kept"]}


def _fold(parts, bucket_steps):
    """The parts as one part, its rows thinned again by the same rule: each
    bucket's first, last and extreme rows over all of them are among theirs,
    so a replay of any length keeps a bounded number of rows (the sums, the
    events and the sonar picture come out as from the parts)."""
    kept = _kept(parts)
    found = events.join(p["events"] for p in parts)
    event_rows = np.flatnonzero(np.isin(kept["step"], [step for _, step, _ in found.events]))
    first = min(p["sonar"][0] for p in parts)
    return {
        "kept": digest.take(kept, digest.kept_rows(kept, bucket_steps, event_rows)),
        "events": found,
        "sums": _sums(parts),
        "sonar": (first, _sonar(parts, first)),
        "first": parts[0]["first"],
        "last": parts[-1]["last"],
    }


def _merge(parts, bin_steps):
    parts = [p for p in parts if p is not None]
    trace = Trace()
    trace.kept = _kept(parts)
    trace.first = parts[0]["first"]
    trace.last = parts[-1]["last"]
    trace.sums = _sums(parts)
    trace.sonar = _sonar(parts)
    trace.sonar_bin_steps = bin_steps
    trace.events = events.settled(events.join(p["events"] for p in parts))
    return trace


def _finish(parts, layout, tail, last_step, name, bin_steps, warn):
    if tail is not None:
        warn.write(f"bathysim-report: {name}: the last line is cut short; drawing the "
                   f"{last_step} complete steps before it\n")
    parts = [p for p in parts if p is not None]
    if not parts:
        raise lines.TraceError(f"{name}: no complete trace line")
    trace = _merge(parts, bin_steps)
    trace.header = layout.header
    trace.truncated = tail is not None
    trace.path = name
    return trace


def _batches(stream, first_line, first_bytes):
    """The lines of the stream in the batches a file of them would be cut
    into (the lines that begin in each chunk of chunks.CHUNK_BYTES), so that
    the sums come out the same as from the file."""
    batch, offset = [first_line], first_bytes
    boundary = chunks.CHUNK_BYTES
    for raw in stream:
        if offset >= boundary:
            yield batch
            batch = []
            boundary = (offset // chunks.CHUNK_BYTES + 1) * chunks.CHUNK_BYTES
        batch.append(raw.decode("utf-8", "replace"))
        offset += len(raw)
    if batch:
        yield batch


def read_stream(stream, name, expected_steps, region_for, warn=sys.stderr):
    """The digested trace of lines read from a binary stream as they come
    (a replay's pipe), batch by batch; `region_for(header)` gives the region
    mask of the seafloor the first line names. Raises lines.TraceError."""
    raw_first = stream.readline()
    first_line = raw_first.decode("utf-8", "replace")
    if not first_line:
        raise lines.TraceError(f"{name}: no complete trace line")
    layout = lines.Layout(first_line, name)
    region = region_for(layout.header)
    bucket_steps = max(1, -(-expected_steps // TARGET_BUCKETS))
    bin_steps = max(1, -(-expected_steps // TARGET_SONAR_ROWS))
    parts, before, line_count, tail = [], None, 0, None
    for batch in _batches(stream, first_line, len(raw_first)):
        if not batch[-1].endswith("\n"):
            tail = batch.pop()
            if lines.is_complete(tail):
                batch.append(tail)
                tail = None
        batch = [line.rstrip("\n") for line in batch]
        step_before = int(before["step"][0]) if before is not None else 0
        try:
            cols = lines.parse(batch, layout, step_before)
        except lines.LineError as error:
            raise lines.TraceError(f"{name} line {line_count + error.row + 1}: "
                                   f"{error.problem}") from None
        line_count += len(batch)
        if cols is not None:
            parts.append(digest.digest(cols, before, bucket_steps, bin_steps, region))
            before = digest.take(cols, [-1])
            if len(parts) >= FOLD_PARTS:  # nothing grows with the replay's length
                parts = [_fold(parts, bucket_steps)]
    last_step = int(before["step"][0]) if before is not None else 0
    return _finish(parts, layout, tail, last_step, name, bin_steps, warn)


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
        with multiprocessing.get_context("fork").Pool(min(WORKERS, len(spans)),
                                                      initializer=_quiet_worker) as pool:
            results = pool.map(_work, spans, chunksize=1)
    for _, _, _, problem in results:
        if problem:
            raise lines.TraceError(problem)
    return _finish([r[0] for r in results], layout, results[-1][1], results[-1][2], path,
                   _job["bin_steps"], warn)
