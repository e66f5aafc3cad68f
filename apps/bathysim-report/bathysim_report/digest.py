"""What one chunk of trace lines gives the report: the rows kept for drawing
(the first and last of each time bucket and the extremes of every drawn
value in it, and every row with an event), the events, the sums of the
summary, and the sonar's bearing-time picture at full rate."""
import numpy as np

from . import events, fields, sound

# Values whose lowest and highest point in each bucket are kept.
EXTREMES = ("depth", "water_depth", "speed", "horizontal_speed", "dive_rate", "pitch",
            "battery_voltage", "battery_current", "battery_temperature", "left_pod_power",
            "centre_pod_power", "right_pod_power", "bow_plane_angle", "stern_plane_angle",
            "rudder_angle")

# Water under the hull within which it is still at the floor between two
# touches (the DEPTH readout's red band).
FLOOR_BAND_M = 7.62


def mission_seconds(cols):
    return cols["met_hours"] * 3600.0 + cols["met_minutes"] * 60.0 + cols["met_seconds"]


def take(cols, index):
    return {name: values[index] for name, values in cols.items()}


def _join(before, cols, names):
    """The columns `names` with the row before the chunk in front (or the
    first row repeated when there is none, so that nothing changes at the
    start)."""
    if before is None:
        return {name: np.concatenate([cols[name][:1], cols[name]]) for name in names}
    return {name: np.concatenate([before[name], cols[name]]) for name in names}


def kept_rows(cols, bucket_steps, event_rows):
    bucket = ((cols["step"] - 1) // bucket_steps).astype(np.int64)
    starts = np.flatnonzero(np.diff(bucket, prepend=-1))
    ends = np.append(starts[1:], len(bucket)) - 1
    keep = [starts, ends, np.asarray(event_rows, dtype=np.int64)]
    for name in EXTREMES:
        order = np.lexsort((np.nan_to_num(cols[name]), bucket))
        keep.append(order[starts])
        keep.append(order[ends])
    return np.unique(np.concatenate(keep))


def runs(steps, mask):
    """The [first, last] step of each stretch of rows where `mask` holds."""
    edges = np.flatnonzero(np.diff(np.concatenate([[0], mask.astype(np.int8), [0]])))
    return [[int(steps[a]), int(steps[b - 1])] for a, b in zip(edges[::2], edges[1::2])]


def sums(cols, before, heard, hard_contacts):
    both = _join(before, cols, ("north", "east"))
    if before is None:
        both["north"][0] = cols["previous_north"][0]
        both["east"][0] = cols["previous_east"][0]
    with np.errstate(invalid="ignore"):
        dn = np.diff(both["north"])
        de = np.diff(both["east"])
        moves = np.hypot(dn, de) * cols["grid_scale"]
        metres = np.nansum(np.where(np.isinf(moves), np.nan, moves))  # a gap adds nothing
    return {
        "rows": len(cols["step"]),
        "bottom_steps": int(np.count_nonzero(cols["on_bottom"] == 1)),
        "contact_runs": runs(cols["step"], cols["on_bottom"] == 1),
        "off_floor_runs": runs(cols["step"], cols["bottom_clearance"] > FLOOR_BAND_M),
        "hard_contacts": hard_contacts,
        "distance_m": float(metres),
        "heard_steps": np.count_nonzero(heard, axis=0),
    }


def sonar_picture(cols, level, bearing, bin_steps):
    """(first bin, [bins, 360] loudest level drawn) of the ping steps."""
    drawn = (level >= sound.HEARD_DB) & (cols["ping_due"][:, None] == 1)
    drawn &= cols["passive_sonar_on"][:, None] != 0
    bins = ((cols["step"] - 1) // bin_steps).astype(np.int64)
    first = int(bins[0])
    picture = np.full((int(bins[-1]) - first + 1, 360), -np.inf)
    rows, which = np.nonzero(drawn)
    if rows.size:
        b = np.rint(bearing[rows, which]).astype(np.int64) % 360
        np.maximum.at(picture, (bins[rows] - first, b), level[rows, which])
    return first, picture


def digest(cols, before, bucket_steps, bin_steps, region):
    contacts = {name: cols[name] for name in fields.ARRAYS if name.startswith("contact_")}
    level, bearing = sound.levels(contacts, cols, region)
    heard = (level >= sound.HEARD_DB) & (cols["passive_sonar_on"][:, None] != 0)
    found = events.find(cols, before, bucket_steps)
    rows = kept_rows(cols, bucket_steps, np.searchsorted(cols["step"], [s for _, s, _ in found.events]))
    kept = take(cols, rows)
    kept["level"] = level[rows]
    kept["bearing"] = bearing[rows]
    return {
        "kept": kept,
        "events": found,
        "sums": sums(cols, before, heard, found.hard_contacts),
        "sonar": sonar_picture(cols, level, bearing, bin_steps),
        "first": take(cols, [0]),
        "last": take(cols, [-1]),
    }
