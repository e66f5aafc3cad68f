"""Reading and writing the simulator's .sub files from the tools.

Holds what the seafloor generator, the scenario writer and the sea check
share: rounding to 32-bit floats, the number form the simulator's save
command writes, the seafloor file layout and the depth query (bilinear
interpolation over the usable nodes 2..98, 800 m everywhere else).
Python 3 standard library only.
"""

import math
import struct
from decimal import Decimal, ROUND_HALF_UP

GRID_NODES = 101


def f32(v):
    """The value as a 32-bit float holds it."""
    return struct.unpack("<f", struct.pack("<f", float(v)))[0]


def format_number(v):
    """One number item as the save command writes it.

    A sign character (blank or '-'), the value rounded to 7 significant
    digits with halves rounded up and trailing zeros dropped, in fixed
    notation when it fits (5366000, 1.5, .25), else as 1.234568E+07,
    followed by one blank.
    """
    v = f32(v)
    sign = "-" if v < 0 else " "
    a = abs(v)
    if a == 0:
        return " 0 "
    d = Decimal(a)  # exact value of the float
    exp10 = d.adjusted()  # power of ten of the first digit
    q = d.quantize(Decimal(1).scaleb(exp10 - 6), rounding=ROUND_HALF_UP)
    if q.adjusted() != exp10:  # rounding carried into a new digit (9999999.5)
        exp10 = q.adjusted()
        q = q.quantize(Decimal(1).scaleb(exp10 - 6), rounding=ROUND_HALF_UP)
    sign_digits, digits, e = q.as_tuple()
    digits = "".join(str(x) for x in digits).rstrip("0") or "0"
    last = exp10 - (len(digits) - 1)  # power of ten of the last digit
    if abs(last) <= 7 and len(digits) + last <= 7:
        if last >= 0:
            body = digits + "0" * last
        else:
            point = len(digits) + last  # digits before the point
            if point > 0:
                body = digits[:point] + "." + digits[point:]
            else:
                body = "." + "0" * (-point) + digits
    else:
        mant = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
        p = exp10
        body = "%sE%s%02d" % (mant, "+" if p >= 0 else "-", abs(p))
    return sign + body + " "


def scenario_text(lines):
    """The 19 lines of a scenario file; each line a list of items.

    Numbers go through format_number; the seafloor name (a str) is
    written as it stands. Items are joined by commas, lines end in CRLF.
    """
    out = []
    for items in lines:
        parts = [it if isinstance(it, str) else format_number(it) for it in items]
        out.append(",".join(parts) + "\r\n")
    return "".join(out)


def write_seafloor(path, grid_scale, depth, region):
    """Writes grid_scale and the 101 x 101 "depth,region" pairs.

    depth[n][e] and region[n][e] are whole numbers; north is the outer
    loop, east the inner one.
    """
    with open(path, "w", newline="") as f:
        f.write("%d\r\n" % grid_scale)
        for n in range(GRID_NODES):
            for e in range(GRID_NODES):
                f.write("%d,%d\r\n" % (depth[n][e], region[n][e]))


def read_seafloor(path):
    """Returns (grid_scale, depth[n][e], region[n][e]) from a seafloor file."""
    with open(path) as f:
        items = f.read().replace(",", " ").split()
    grid_scale = float(items[0])
    values = [int(x) for x in items[1:1 + 2 * GRID_NODES * GRID_NODES]]
    depth = [[0] * GRID_NODES for _ in range(GRID_NODES)]
    region = [[0] * GRID_NODES for _ in range(GRID_NODES)]
    k = 0
    for n in range(GRID_NODES):
        for e in range(GRID_NODES):
            depth[n][e] = values[k]
            region[n][e] = values[k + 1]
            k += 2
    return grid_scale, depth, region


def depth_at(depth, east, north):
    """Seafloor depth at a position in grid units, as the simulator finds it."""
    east, north = f32(east), f32(north)
    e, n = math.floor(east), math.floor(north)
    fe, fn = f32(east - e), f32(north - n)
    if abs(50 - e) > 48 or abs(50 - n) > 48:
        return 800.0
    g = lambda ee, nn: float(depth[nn][ee])
    return f32((1 - fe - fn + fe * fn) * g(e, n) + (fn - fe * fn) * g(e, n + 1)
               + (fe - fe * fn) * g(e + 1, n) + fe * fn * g(e + 1, n + 1))


def nearest_node(v):
    """Grid node nearest to a coordinate, ties to even (as the sound model rounds)."""
    return int(round(f32(v)))  # Python's round() ties to even
