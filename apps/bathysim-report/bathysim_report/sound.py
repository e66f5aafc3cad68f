"""What the passive sonar hears of each contact: the received level (dB) and
the true bearing from the vehicle, rebuilt for every step from the positions,
depths and sources held in the trace, by the simulator's sound model
(spherical spreading, the two thermal layers, the acoustic regions of the
seafloor and the convergence zones). Levels below -20 dB are not drawn."""
import numpy as np

HEARD_DB = -20.0
FLOOR_DB = -40.0
ZONES_M = (40000.0, 80000.0, 120000.0, 160000.0)


def _zone_factor(c, north, east, depth, region):
    """Sign of the AND of the region masks at the nearest nodes (1 without a
    seafloor, outside the grid or above the surface)."""
    factor = np.ones(c["contact_north"].shape)
    if region is None:
        return factor
    cn, ce = c["contact_north"], c["contact_east"]
    vn, ve = north[:, None], east[:, None]
    with np.errstate(invalid="ignore"):
        inside = (np.abs(cn - 50.25) <= 50.25) & (np.abs(ce - 50.25) <= 50.25)
        inside &= (np.abs(vn - 50.25) <= 50.25) & (np.abs(ve - 50.25) <= 50.25)
        inside &= depth[:, None] >= -5
    def node(v):
        return np.clip(np.nan_to_num(np.rint(v)), 0, 100).astype(np.int64)
    rc = region[node(cn), node(ce)].astype(np.int64)
    rv = region[node(np.broadcast_to(vn, cn.shape)), node(np.broadcast_to(ve, ce.shape))]
    joint = np.bitwise_and(rc, rv.astype(np.int64)).astype(np.int16)
    return np.where(inside, np.sign(joint), factor)


def levels(c, s, region):
    """Levels (dB) and bearings (degrees 0..360) of the 15 contacts in each
    row: c holds the contact arrays [rows, 15], s the scalar columns."""
    north = s["north"].astype(np.float64)
    east = s["east"].astype(np.float64)
    depth = s["depth"].astype(np.float64)
    l1 = s["layer1_depth"][:, None]
    l2 = s["layer2_depth"][:, None]
    dx = c["contact_north"] - north[:, None]
    dy = c["contact_east"] - east[:, None]
    cd = c["contact_depth"]
    own = depth[:, None]
    with np.errstate(invalid="ignore", over="ignore", divide="ignore"):
        h = np.sqrt(dx * dx + dy * dy) * s["grid_scale"][:, None] + 0.001
        slant = np.sqrt(h * h + (cd - own) ** 2)
        elevation = np.arctan((own - cd) / slant)
        grazing = np.where(np.abs(elevation) < 0.175, (np.abs(elevation) / 0.175) ** 5, 1.0)
        t1 = np.where((cd - l1) * (own - l1) < 0, np.abs(elevation) * 0.8 * grazing / 1.57, 1.0)
        t2 = np.where((cd - l2) * (own - l2) < 0, np.abs(elevation) * 0.6 * grazing / 1.57, 1.0)
        zone = _zone_factor(c, north, east, depth, region)
        base = c["contact_base_speed"]
        sig = c["contact_signature"]
        cavitation = np.where(base > (np.abs(cd) + 20) / 14, (base - (cd + 20) / 14) / 1800000, 0.0)
        bonus = np.where(base > 8.565, 2.5e-06, 0.0)
        free = ((sig + bonus) * (base * c["contact_speed_factor"]) ** 2 + 0.15 * sig + cavitation)
        free = free * s["passive_sonar_on"][:, None]
        intensity = zone / slant ** 2 * 7.958e10 * free * t1 * t2
        in1 = np.abs(5 - own + l1) <= 5
        in2 = np.abs(5 - own + l2) <= 5
        zones_count = (in2 | (in1 & (t2 >= 0.95))) & (s["water_depth"][:, None] >= 300)
        for z in ZONES_M:
            near = zones_count & (np.abs(z - slant) < 1800)
            extra = zone / (np.abs(z - slant) + 10000 + z / 8) ** 2 * free * 7.958e10
            intensity = intensity + np.where(near, extra, 0.0)
        level = np.where(intensity >= 0.0001, 10 * np.log10(np.maximum(intensity, 1e-30)), FLOOR_DB)
        level = np.where(sig >= 0, level, FLOOR_DB)
        bearing = np.degrees(np.arctan2(dy, dx)) % 360.0
    return level, bearing
