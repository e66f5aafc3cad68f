"""The drawn quantities of the kept rows, in the units shown."""
import numpy as np

from . import digest

FULL_SIDE_POD = 549000.0
FULL_CENTRE_POD = 275000.0


def minutes(cols):
    return digest.mission_seconds(cols) / 60.0


def degrees(values):
    return np.degrees(values)


def pod_percent(cols, name, full):
    direction = np.where(cols[name + "_dir"] < 0, -1.0, 1.0)
    return cols[name + "_power"] / full * 100.0 * direction


def event_rows(trace, kind):
    """(row in the kept columns, detail) of each event of a kind."""
    index = {int(step): row for row, step in enumerate(trace.kept["step"])}
    return [(index[step], detail) for k, step, detail in trace.events if k == kind]
