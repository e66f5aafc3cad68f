#!/usr/bin/env python3
"""Writes data/ocean.sub, the seafloor of the default sea.

The sea is 101 x 101 grid nodes of 500 m (a 50 km square; the vehicle
at top speed crosses one node in under half a minute). From west to east:

  * the west basin, an abyssal plain near 4000 m with low abyssal hills,
    holding a flat-topped seamount (guyot, top 170 m) to the north-west
    and a conical seamount (peak 300 m) to the south-west;
  * a volcanic island at north 50, east 33: a peak of land 320 m high,
    a shallow shelf under 30 m, a steep slope down to the plain;
  * a mid-ocean ridge running north-south near east 47 whose crest lies
    near 2000 m (the hydrothermal vents of the scenarios sit on it);
  * the east basin near 4000 m with a seamount (peak 450 m);
  * a trench along east 84 whose floor lies below 10000 m and at its
    deepest point, north 40, at about 11000 m; east of it a fore-arc
    rises towards 2600 m.

The region mask of every node says which parts of the sea hear each
other (two nodes are connected when their masks share a bit):

  bit 1  the west basin (with the island and its seamounts)
  bit 2  the east basin
  bit 4  the deep trench
  crest of the ridge = 1|2 = 3: heard from both basins, so the ridge
  blocks sound between the basins below its crest;
  trench walls = 2|4 = 6: the trench is heard from the east basin only
  by way of its walls.

Deterministic: no random numbers, only fixed formulas; rerunning gives
the same file byte for byte. Run from anywhere:

    python3 tools/make_seafloor.py [output path]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from subfile import GRID_NODES, write_seafloor  # noqa: E402

GRID_SCALE = 500  # metres per grid unit

PLAIN_DEPTH = 4000.0
CREST_DEPTH = 2000.0
ISLAND_NORTH, ISLAND_EAST = 50.0, 33.0


def smoothstep(x):
    x = min(max(x, 0.0), 1.0)
    return x * x * (3.0 - 2.0 * x)


def abyssal_plain(e, n):
    """The basin floor: 4000 m with low hills of up to about 120 m."""
    hills = (60.0 * math.sin(0.61 * e + 0.27 * n) * math.sin(0.43 * n - 0.19 * e)
             + 35.0 * math.sin(0.23 * e - 0.37 * n + 1.3)
             + 25.0 * math.cos(0.17 * e + 0.11 * n))
    return PLAIN_DEPTH + hills


def crest_east(n):
    """East coordinate of the ridge crest at a given north."""
    return 47.0 + 2.0 * math.sin((n - 50.0) / 11.0)


def ridge(e, n):
    """The ridge: crest near 2000 m, flanks falling to the plain over ~6 km."""
    x = e - crest_east(n)
    crest = CREST_DEPTH + 90.0 * math.sin(n / 6.0) + 40.0 * math.cos(n / 2.7)
    return crest + (PLAIN_DEPTH - crest) * (1.0 - math.exp(-(x / 6.5) ** 2))


def island(e, n):
    """The island: land peak, shelf under 30 m, shelf break, slope to the plain."""
    dn, de = n - ISLAND_NORTH, e - ISLAND_EAST
    r = math.hypot(dn, de)
    theta = math.atan2(de, dn)
    # A coastline that is not a circle: a longer eastern cape, a bay to the west.
    r = r / (1.0 + 0.12 * math.sin(3.0 * theta + 0.4) + 0.07 * math.cos(5.0 * theta))
    if r < 2.3:  # land: 320 m above the sea at the peak, falling to the beach
        return -320.0 * (1.0 - smoothstep(r / 2.3)) - 2.0
    if r < 5.0:  # the shelf, 2 m to 28 m
        return 2.0 + 26.0 * smoothstep((r - 2.3) / 2.7)
    if r < 6.0:  # shelf break, 28 m to 150 m
        return 28.0 + 122.0 * smoothstep(r - 5.0)
    # the slope, concave, down to the plain by 13 units out
    return 150.0 + (PLAIN_DEPTH - 150.0) * min(1.0, ((r - 6.0) / 7.0) ** 1.25)


def seamount(e, n, centre_n, centre_e, top, radius, flat):
    """A seamount: flat top of the given radius, flanks out to radius + 6."""
    r = math.hypot(n - centre_n, e - centre_e)
    if r <= flat:
        return top
    return top + (PLAIN_DEPTH + 200.0 - top) * min(1.0, ((r - flat) / radius) ** 1.4)


def trench_east(n):
    """East coordinate of the trench axis at a given north (a gentle arc)."""
    return 84.0 - 5.0 * ((n - 50.0) / 35.0) ** 2


def trench_taper(n):
    """How fully the trench is cut at a given north: 0 beyond its ends."""
    return smoothstep((n - 10.0) / 12.0) * smoothstep((94.0 - n) / 12.0)


def trench_cut(e, n):
    """How far the trench lowers the plain: to below 10000 m on its floor
    (11000 m at north 40), nothing away from it."""
    x = e - trench_east(n)
    axis = 10850.0 + 160.0 * math.exp(-((n - 40.0) / 7.0) ** 2)
    width = 9.0 if x < 0 else 6.0  # the landward (east) wall is the steeper
    # a flat floor near the axis, walls fading out at 1.8 widths from it
    bell = min(1.0, 1.3 * (1.0 - smoothstep(abs(x) / (1.8 * width))))
    return (axis - PLAIN_DEPTH) * trench_taper(n) * bell


def fore_arc_rise(e, n):
    """East of the trench the floor rises towards 2600 m."""
    x = e - trench_east(n) - 7.0
    return 1400.0 * smoothstep(x / 8.0) * trench_taper(n)


def seafloor_depth(e, n):
    depth = min(abyssal_plain(e, n), ridge(e, n), island(e, n),
                seamount(e, n, 74.0, 20.0, 170.0, 6.0, 1.5),
                seamount(e, n, 27.0, 22.0, 300.0, 6.0, 1.2),
                seamount(e, n, 71.0, 65.0, 450.0, 5.5, 1.0))
    rise = fore_arc_rise(e, n)
    if rise > 0.0:
        depth = min(depth, PLAIN_DEPTH - rise)
    cut = trench_cut(e, n)
    if cut > 1.0:
        depth = max(depth, PLAIN_DEPTH + cut)
    return depth


WEST, EAST, DEEP = 1, 2, 4


def region_mask(e, n, depth):
    if abs(e - trench_east(n)) < 16.0:
        if depth > 6500.0:
            return DEEP
        if depth > 4700.0:
            return EAST | DEEP
    x_crest = e - crest_east(n)
    if abs(x_crest) <= 2.0 and depth < 2400.0:
        return WEST | EAST
    return WEST if x_crest < 0 else EAST


def build():
    depth = [[0] * GRID_NODES for _ in range(GRID_NODES)]
    region = [[0] * GRID_NODES for _ in range(GRID_NODES)]
    for n in range(GRID_NODES):
        for e in range(GRID_NODES):
            d = int(round(seafloor_depth(float(e), float(n))))
            depth[n][e] = max(-32768, min(32767, d))
            region[n][e] = region_mask(float(e), float(n), d)
    return depth, region


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "ocean.sub")
    depth, region = build()
    write_seafloor(out, GRID_SCALE, depth, region)
    print("wrote %s" % os.path.normpath(out))


if __name__ == "__main__":
    main()
