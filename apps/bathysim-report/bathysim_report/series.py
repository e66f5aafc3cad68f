"""The drawn quantities of the kept rows, in the units shown. NaN and
infinities in the trace are drawn as gaps."""
import copy

import numpy as np

from . import digest

FULL_SIDE_POD = 549000.0
FULL_CENTRE_POD = 275000.0


HOURS_FROM_S = 3 * 3600.0
# The largest value drawn: far beyond any sea or battery, and small enough
# for the axes' transforms to stay invertible.
DRAWABLE = 1e12


def mission_time(trace, cols=None):
    """Mission time of the kept rows (or of `cols`) in the page's unit."""
    return digest.mission_seconds(trace.kept if cols is None else cols) / trace.time_unit_s


def time_label(trace):
    return "mission time (h)" if trace.time_unit_s == 3600.0 else "mission time (min)"


def degrees(values):
    return np.degrees(values)


def pod_percent(cols, name, full):
    direction = np.where(cols[name + "_dir"] < 0, -1.0, 1.0)
    return cols[name + "_power"] / full * 100.0 * direction


def event_rows(trace, kind):
    """(row in the kept columns, detail) of each event of a kind."""
    index = {int(step): row for row, step in enumerate(trace.kept["step"])}
    return [(index[step], detail) for k, step, detail in trace.events if k == kind]


def with_gaps(trace):
    """The trace with every infinity among its kept rows, and every value
    too large for a page's axes to be laid out, made NaN, which the plots
    leave out: a gap in the line. `beyond` names the fields that had values
    too large."""
    drawn = copy.copy(trace)
    drawn.kept, drawn.beyond = {}, []
    for name, v in trace.kept.items():
        if v.dtype.kind == "f":
            with np.errstate(invalid="ignore"):
                far = np.isfinite(v) & (np.abs(v) > DRAWABLE)
            if far.any():
                drawn.beyond.append(name)
            v = np.where(np.isinf(v) | far, np.nan, v)
        drawn.kept[name] = v
    start, end = finite_span(digest.mission_seconds(drawn.kept), (0.0, 0.0))
    drawn.time_unit_s = 3600.0 if end - start > HOURS_FROM_S else 60.0  # hours for a long dive
    return drawn


def finite_span(values, default=(0.0, 1.0)):
    """(lowest, highest) of the finite values, or `default` when none is."""
    values = np.asarray(values, dtype=np.float64)
    finite = values[np.isfinite(values)]
    if finite.size == 0:
        return default
    return float(finite.min()), float(finite.max())
