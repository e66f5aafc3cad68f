#!/usr/bin/env python3
"""Quick check of the shipped sea and scenarios, with a small ASCII map.

For every scenario in data/ (or the ones named on the command line) it
prints the vehicle's water depth and sound region and, per contact, its
kind, the seafloor under it, its clearance, its sound region and whether
it can be heard from the vehicle's node, its range and, as the vehicle
would find it from where it starts (at rest, sonars on, average own
noise), the received level on the passive sonar and the active
detection range. It also checks the sea itself: the ridge crest joins
both basins in every row, the basins never share a region bit, the
trench floor is heard only through its walls.

Exit status 1 when a rule is broken:
  * a contact within 10 m of the seafloor, above land or outside
    |coordinate - 50| < 45 (unless the scenario lists it as meant);
  * a vent not on the ridge crest;
  * a region mask with the sign bit set (it would make the sound negative).

Run:  python3 tools/check_sea.py [--map] [scenario ...]
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from subfile import f32, depth_at, nearest_node, read_seafloor  # noqa: E402

DATA = os.path.join(HERE, "..", "data")
CRUISER, WANDERER, VENT = f32(8.7e-05), f32(8.8e-05), f32(7e-05)


def kind(sig):
    sig = f32(sig)
    if sig == CRUISER:
        return "cruiser"
    if sig == WANDERER:
        return "wanderer"
    if sig == VENT:
        return "vent"
    if sig < 0:
        return "obstacle"
    return "source"


def read_scenario(path):
    with open(path) as f:
        lines = [ln.strip() for ln in f.read().replace("\r", "").split("\n") if ln.strip()]
    rows = [[x.strip() for x in ln.split(",")] for ln in lines]
    first = rows[0]
    sc = {
        "seed": float(first[0]), "seafloor": first[1], "north": float(first[2]),
        "east": float(first[3]), "heading": float(first[4]), "depth": float(first[5]),
        "speed": float(first[6]),
    }
    r2 = [float(x) for x in rows[1]]
    sc.update(fore=r2[0], aft=r2[1], sea_state=r2[4], layer1=r2[5], layer2=r2[6])
    sc["pods"] = [float(x) for x in rows[2]]
    sc["contacts"] = [[float(x) for x in rows[3 + i]] for i in range(15)]
    sc["clock"] = [float(x) for x in rows[18]]
    return sc


def layer_transmission(elev, grazing, a, b, layer, factor):
    if (a - layer) * (b - layer) < 0:
        return abs(elev) * factor * grazing / 1.57
    return 1.0


def sound(sc, c, region, scale, water_depth):
    """Level (dB) heard at the vehicle and active detection range (m) from rest."""
    sig, cn, ce, cspeed, cdepth, _ = c
    own = sc["depth"]
    zf = 1
    if own >= -5 and all(abs(v - 50.25) <= 50.25 for v in (cn, ce, sc["north"], sc["east"])):
        m = region[nearest_node(cn)][nearest_node(ce)] & region[nearest_node(sc["north"])][nearest_node(sc["east"])]
        zf = (m > 0) - (m < 0)
    h = math.hypot(cn - sc["north"], ce - sc["east"]) * scale + 0.001
    slant = math.hypot(h, cdepth - own)
    elev = math.atan((own - cdepth) / slant)
    grazing = (abs(elev) / 0.175) ** 5 if abs(elev) < 0.175 else 1.0
    t1 = layer_transmission(elev, grazing, cdepth, own, sc["layer1"], 0.8)
    t2 = layer_transmission(elev, grazing, cdepth, own, sc["layer2"], 0.6)
    trans = t1 * t2
    cav = 0.0
    if cspeed > (abs(cdepth) + 20) / 14:
        cav = (cspeed - (cdepth + 20) / 14) / 1800000
    bonus = 2.5e-06 if cspeed > 8.565 else 0.0
    free = (sig + bonus) * cspeed ** 2 + 0.15 * sig + cav
    intensity = zf / slant ** 2 * 7.958e10 * free * trans
    in_band = lambda L: abs(5 - own + L) <= 5
    cz = ""
    if (in_band(sc["layer1"]) or in_band(sc["layer2"])) and not (not in_band(sc["layer2"]) and t2 < 0.95):
        for z in (40000, 80000, 120000, 160000):
            if abs(z - slant) < 1800 * (0 if water_depth < 300 else 1):
                intensity += zf / (abs(z - slant) + 10000 + z / 8) ** 2 * free * 7.958e10
                cz = " CZ%d" % (z // 1000)
    level = 4.3429 * math.log(intensity) if intensity >= 0.0001 else -40.0
    noise = 1.143 ** abs(sc["speed"]) - 11 + (1.55 ** sc["sea_state"] - 1) / 4 + 0.5
    # aspect: 0.75 on average over headings; less in shallow water
    aspect = 0.75 * (water_depth / 100 if water_depth < 100 else 1.0)
    detect = 0.0
    if cdepth >= 0 and aspect * trans > 1e-07:
        detect = math.sqrt(aspect * trans * 88333800 / (4 * 10 ** (noise / 10)))
    return level, detect, slant, zf, cz


def check_sea(depth, region):
    problems = []
    for n in range(101):
        for e in range(101):
            if region[n][e] < 0 or region[n][e] > 0x7FFF:
                problems.append("region mask with the sign bit at node %d,%d" % (e, n))
    for n in range(2, 99):
        row = region[n]
        crest = [e for e in range(101) if row[e] == 3]
        if not crest:
            problems.append("no ridge crest in row %d" % n)
            continue
        if any(row[e] & 2 for e in range(min(crest))) or any(row[e] == 1 for e in range(max(crest), 101)):
            problems.append("basins out of order across the crest in row %d" % n)
    for n in range(101):
        for e in range(101):
            if region[n][e] == 4:
                for dn, de in ((0, 1), (1, 0), (0, -1), (-1, 0)):
                    m, k = n + dn, e + de
                    if 0 <= m <= 100 and 0 <= k <= 100 and region[m][k] in (1, 2, 3):
                        problems.append("trench floor next to an open basin at node %d,%d" % (e, n))
    return problems


def ascii_map(depth, marks):
    chars = []
    for n in range(98, 1, -2):
        line = []
        for e in range(2, 99):
            d = depth[n][e]
            line.append("#" if d <= 0 else "s" if d < 30 else "~" if d < 700 else
                        "-" if d < 2300 else "." if d < 4500 else "v" if d < 10000 else "V")
        for (mn, me), ch in marks.items():
            if abs(mn - n) <= 1 and 0 <= round(me) - 2 < len(line):
                line[round(me) - 2] = ch
        chars.append("%3d %s" % (n, "".join(line)))
    chars.append("    east 2 .. 98; # land, s shelf < 30 m, ~ < 700 m, - < 2300 m, . plain, v > 4500 m, V > 10000 m")
    return "\n".join(chars)


MARK = {"cruiser": "C", "wanderer": "W", "vent": "*", "obstacle": "x", "source": "B"}


def check_scenario(name, sc, scale, depth, region, meant_near_floor=()):
    problems = []
    wd = depth_at(depth, sc["east"], sc["north"])
    rv = region[nearest_node(sc["north"])][nearest_node(sc["east"])]
    print("== %s: vehicle at north %.3f east %.3f, depth %.1f m over %.1f m of water, region %d, heading %.1f deg"
          % (name, sc["north"], sc["east"], sc["depth"], wd, rv, math.degrees(sc["heading"])))
    print("   sea state %g, layers %g m and %g m, trim %g/%g g, clock %s"
          % (sc["sea_state"], sc["layer1"], sc["layer2"], sc["fore"], sc["aft"], sc["clock"]))
    print("   i  kind      north   east  speed   depth  floor  clear reg  range_km  level_dB  detect_km")
    heard = 0
    for i, c in enumerate(sc["contacts"], 1):
        k = kind(c[0])
        floor = depth_at(depth, c[2], c[1])
        rc = region[nearest_node(c[1])][nearest_node(c[2])]
        level, detect, slant, zf, cz = sound(sc, c, region, scale, wd)
        if k in ("obstacle",):
            lv = "    -    "
            dt = "    -"
        else:
            lv = "%7.1f%s" % (level, cz)
            dt = "%6.1f" % (detect / 1000)
            if level >= -20:
                heard += 1
        print("  %2d  %-8s %6.2f %6.2f %6.1f %7.1f %6.0f %6.1f %3d %8.2f  %s  %s"
              % (i, k, c[1], c[2], c[3], c[4], floor, floor - c[4], rc, slant / 1000, lv, dt))
        if k != "obstacle" and i not in meant_near_floor:
            if c[4] + 10 > floor:
                problems.append("%s contact %d within 10 m of the seafloor" % (name, i))
        if floor < 0:
            problems.append("%s contact %d over land" % (name, i))
        if abs(c[1] - 50) >= 45 or abs(c[2] - 50) >= 45:
            problems.append("%s contact %d near the edge of the sea" % (name, i))
        if k == "vent" and rc != 3:
            problems.append("%s vent %d not on the ridge crest" % (name, i))
    print("   %d contacts heard from the start position (level -20 dB or more)" % heard)
    return problems


def route_to_vents(name, sc, depth):
    """Closest approach of the straight course from the start to each vent."""
    h = sc["heading"]
    for i, c in enumerate(sc["contacts"], 1):
        if kind(c[0]) != "vent":
            continue
        dn, de = c[1] - sc["north"], c[2] - sc["east"]
        along = dn * math.cos(h) + de * math.sin(h)
        across = -dn * math.sin(h) + de * math.cos(h)
        print("   vent %d: %.2f km ahead, %.0f m off the course line, at %.0f m"
              % (i, along * 500 / 1000, abs(across) * 500, c[4]))


def main():
    args = sys.argv[1:]
    show_map = "--map" in args
    names = [a for a in args if not a.startswith("--")]
    if not names:
        names = sorted(f[:-4] for f in os.listdir(DATA) if f.endswith(".sub") and f != "ocean.sub")
    seafloors = {}
    problems = []
    for name in names:
        sc = read_scenario(os.path.join(DATA, name + ".sub"))
        if sc["seafloor"] not in seafloors:
            scale, depth, region = read_seafloor(os.path.join(DATA, sc["seafloor"] + ".sub"))
            seafloors[sc["seafloor"]] = (scale, depth, region)
            sea_problems = check_sea(depth, region)
            print("== seafloor %s: %g m per grid unit, depths %d .. %d m, regions %s"
                  % (sc["seafloor"], scale, min(map(min, depth)), max(map(max, depth)),
                     sorted({v for row in region for v in row})))
            problems += sea_problems
        scale, depth, region = seafloors[sc["seafloor"]]
        problems += check_scenario(name, sc, scale, depth, region)
        route_to_vents(name, sc, depth)
        if show_map:
            marks = {(c[1], c[2]): MARK[kind(c[0])] for c in sc["contacts"]}
            marks[(sc["north"], sc["east"])] = "@"
            print(ascii_map(depth, marks))
    for p in problems:
        print("PROBLEM:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
