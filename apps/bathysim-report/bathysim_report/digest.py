"""What one chunk of trace lines gives the report: the rows kept for drawing
(the first and last of each time bucket and the extremes of every drawn
value in it, and every row with an event), the events, the sums of the
summary, and the sonar's bearing-time picture at full rate."""
import numpy as np

from . import fields, sound

# Values whose lowest and highest point in each bucket are kept.
EXTREMES = ("depth", "water_depth", "speed", "horizontal_speed", "dive_rate", "pitch",
            "battery_voltage", "battery_current", "battery_temperature", "left_pod_power",
            "centre_pod_power", "right_pod_power", "bow_plane_angle", "stern_plane_angle",
            "rudder_angle")

SURFACE_M = 0.5
MOVING_MS = 0.05
# Water under the hull within which it is still at the floor between two
# touches (the DEPTH readout's red band).
FLOOR_BAND_M = 7.62


def mission_seconds(cols):
    return cols["met_hours"] * 3600.0 + cols["met_minutes"] * 60.0 + cols["met_seconds"]


# The columns hard_contacts reads.
HARD_CONTACT_COLUMNS = ("on_bottom", "north", "previous_north", "east", "previous_east",
                        "vertical_speed", "horizontal_speed")


def hard_contacts(cols):
    """Steps whose move the bottom undid: in contact, position put back
    although the vehicle was moving over the ground."""
    return ((cols["on_bottom"] == 1) & (cols["north"] == cols["previous_north"])
            & (cols["east"] == cols["previous_east"]) & (cols["vertical_speed"] == 0)
            & (np.abs(cols["horizontal_speed"]) > MOVING_MS))


def take(cols, index):
    return {name: values[index] for name, values in cols.items()}


def _join(before, cols, names):
    """The columns `names` with the row before the chunk in front (or the
    first row repeated when there is none, so that nothing changes at the
    start)."""
    if before is None:
        return {name: np.concatenate([cols[name][:1], cols[name]]) for name in names}
    return {name: np.concatenate([before[name], cols[name]]) for name in names}


def _first_in_bucket(mask, bucket):
    """The mask with only its first row in each time bucket left."""
    rows = np.flatnonzero(mask)
    first = rows[np.flatnonzero(np.diff(bucket[rows], prepend=-1))]
    thinned = np.zeros_like(mask)
    thinned[first] = True
    return thinned


def hard_contact_starts(cols, before):
    both = _join(before, cols, HARD_CONTACT_COLUMNS)
    hard = hard_contacts(both)
    return hard[1:] & ~hard[:-1]


def events(cols, before, bucket_steps, hard_starts=None):
    """(kind, row, detail) of the events in the chunk. Events that can come
    every few steps (a hull bumping along the bottom, a contact flickering on
    the active sonar, a hull rocking at the surface) keep only their first
    in each time bucket. `hard_starts` is hard_contact_starts(cols, before)
    when the caller has it already."""
    both = _join(before, cols, ("fast_run", "leak_rate", "depth", "contact_detected"))
    prev = {name: v[:-1] for name, v in both.items()}
    if hard_starts is None:
        hard_starts = hard_contact_starts(cols, before)
    bucket = ((cols["step"] - 1) // bucket_steps).astype(np.int64)
    found = []
    def add(kind, mask, detail=None, thin=False):
        if thin:
            mask = _first_in_bucket(mask, bucket)
        for row in np.flatnonzero(mask):
            found.append((kind, int(row), detail(row) if detail else None))
    fast = cols["fast_run"] == 1
    add("fast_start", fast & (prev["fast_run"] != 1))
    add("fast_end", ~fast & (prev["fast_run"] == 1))
    add("hard_contact", hard_starts, thin=True)
    new_leak = (cols["leak_rate"] > 0) & (prev["leak_rate"] <= 0)
    for k in range(new_leak.shape[1]):
        add("leak", new_leak[:, k], lambda row, k=k: k)
    add("save", (cols["key"] == "=") & (cols["save_name"] != ""),
        lambda row: str(cols["save_name"][row]))
    add("surface", (cols["depth"] <= SURFACE_M) & (prev["depth"] > SURFACE_M), thin=True)
    detected = (cols["contact_detected"] == 1) & (prev["contact_detected"] != 1)
    for i in range(fields.CONTACTS):
        add("detect", detected[:, i], lambda row, i=i: i + 1, thin=True)
    return found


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


def sums(cols, before, heard, hard_starts):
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
        "hard_contacts": int(np.count_nonzero(hard_starts)),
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
    hard_starts = hard_contact_starts(cols, before)
    found = events(cols, before, bucket_steps, hard_starts)
    rows = kept_rows(cols, bucket_steps, [row for _, row, _ in found])
    kept = take(cols, rows)
    kept["level"] = level[rows]
    kept["bearing"] = bearing[rows]
    steps = cols["step"]
    found = [(kind, int(steps[row]), detail) for kind, row, detail in found]
    return {
        "kept": kept,
        "events": found,
        "sums": sums(cols, before, heard, hard_starts),
        "sonar": sonar_picture(cols, level, bearing, bin_steps),
        "first": take(cols, [0]),
        "last": take(cols, [-1]),
    }
