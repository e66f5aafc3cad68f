#!/usr/bin/env python3
"""Independent model of the depth-coloured map, checked against a screenshot.

What it checks: the map window (x 6..296, y 231..446) of a screenshot taken
right after a command redrew the map, pixel by pixel, against a model of the
map drawing written from the description of the domain alone:

- the window cleared to black;
- the sample loops over east (outer) and north (inner) in thirds of a grid
  unit, as counted loops over 32-bit floats (the step added in float after
  each pass, a pass running while the value is not beyond the last one):
  0..300 step 1 for the whole map, centre -+ 150 / zoom (times 3) step
  3 / zoom for a centred map;
- for each sample the seafloor depth query (bilinear over the usable cells,
  800 m elsewhere), the skip through the integer parts the query leaves
  (lower corners 2..98 only), the depth bands and the projection with the
  unrounded position, drawn only inside the window and for a band colour
  above 0;
- the dotted grid every 10 grid units: upright lines (dots every 0.75 s down
  from y 232) and level lines (dots every s from x 6), s = 3 for the whole
  map, the zoom for a centred one.

Every store to a named value is rounded to a 32-bit float; screen positions
are rounded to the nearest pixel, ties to even.

The map settings (centred, centre, zoom) and the vehicle's track dot come
from the trace line of the step after the command (the step plots the
vehicle's position in light red onto the map; that one pixel is allowed to
differ).  Run the scenario with the active sonar off so that no contact
marks are plotted.

Usage:
  bathysim-run --steps 1 --dir D --keys K --trace T --screenshot P
  map_dots.py SEAFLOOR.sub TRACE.jsonl SCREENSHOT.png [--line N]
Exit status 1 when any pixel differs.  Standard library only.
"""
import json
import math
import struct
import sys
import zlib


def f32(x):
    """The value stored in a 32-bit float."""
    if isinstance(x, float) and (math.isnan(x) or math.isinf(x)):
        return x
    try:
        return struct.unpack('f', struct.pack('f', x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def read_seafloor(path):
    items = []
    with open(path) as f:
        for line in f:
            items += [t.strip() for t in line.split(',') if t.strip() != '']
    scale = float(items[0])
    depth = {}
    k = 1
    for n in range(101):
        for e in range(101):
            depth[(e, n)] = int(items[k])
            k += 2
    return scale, depth


def depth_query(grid, qe, qn):
    """The seafloor depth query: (integer part of east, of north, depth)."""
    e = math.floor(qe)
    n = math.floor(qn)
    fe = f32(qe - e)
    fn = f32(qn - n)
    if abs(50 - e) > 48 or abs(50 - n) > 48:
        return e, n, 800.0
    d = ((1 - fe - fn + fe * fn) * grid[(e, n)] + (fn - fe * fn) * grid[(e, n + 1)]
         + (fe - fe * fn) * grid[(e + 1, n)] + fe * fn * grid[(e + 1, n + 1)])
    return e, n, f32(d)


BANDS = [(0, 7), (15.2393, 9), (30.4785, 0), (76, 9), (152, 0), (229, 1), (305, 0),
         (381, 1), (457, 0), (533, 1), (610, 0), (686, 1)]


def band_colour(d):
    for top, colour in BANDS:
        if d <= top:
            return colour
    return 0


class MapSettings:
    def __init__(self, state):
        self.centred = state['map_centred']
        self.cn = state['map_centre_north']
        self.ce = state['map_centre_east']
        self.zoom = state['map_zoom']

    def project(self, n, e):
        if self.centred == 0:
            return f32(3 * e), f32(450 - 2.23 * n)
        return (f32((e - self.ce) * self.zoom + 151),
                f32(340 - (n - self.cn) * 0.743333 * self.zoom))


def float_loop(first, last, step):
    v = f32(first)
    last = f32(last)
    step = f32(step)
    guard = 0
    while v <= last:
        yield v
        nxt = f32(v + step)
        guard += 1
        if nxt <= v or guard > 10_000_000:
            return
        v = nxt


def model_map(grid, m):
    px = {}
    for y in range(231, 447):
        for x in range(6, 297):
            px[(x, y)] = 0

    def put(x, y, c):
        xi, yi = round(x), round(y)  # ties to even
        if 0 <= xi < 640 and 0 <= yi < 480:
            px[(xi, yi)] = c

    if m.centred == 0:
        ef, el, nf, nl, st = 0.0, 300.0, 0.0, 300.0, 1.0
    else:
        ef = (m.ce - 150 / m.zoom) * 3
        el = (m.ce + 150 / m.zoom) * 3
        nf = (m.cn - 150 / m.zoom) * 3
        nl = (m.cn + 150 / m.zoom) * 3
        st = 3 / m.zoom
    samples = 0
    for a in float_loop(ef, el, st):
        for b in float_loop(nf, nl, st):
            samples += 1
            e = f32(a / 3)
            n = f32(b / 3)
            ie, inn, d = depth_query(grid, e, n)
            if abs(ie - 50) > 48 or abs(inn - 50) > 48:
                continue
            c = band_colour(d)
            x, y = m.project(n, e)
            if 6 <= x <= 296 and 231 <= y <= 446 and c > 0:
                put(x, y, c)
    s = 3.0 if m.centred == 0 else m.zoom
    for k in range(10, 100, 10):
        x, _ = m.project(0, k)
        if 5 < x < 297:
            for y in float_loop(232, 446, 0.75 * s):
                put(x, y, 8)
    for k in range(10, 100, 10):
        _, y = m.project(k, 0)
        if 231 < y < 447.5:
            for x in float_loop(6, 296, s):
                put(x, y, 8)
    return px, samples


def as_floats(value):
    """A trace value with every number turned back into its 32-bit float
    (the trace prints floats with 9 significant digits)."""
    if isinstance(value, list):
        return [as_floats(v) for v in value]
    if isinstance(value, str) and value in ('nan', 'inf', '-inf'):
        return float(value)
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return f32(float(value))
    return value


def read_trace(path):
    """The trace lines, numbers as 32-bit floats (16-bit integers stay exact)."""
    with open(path) as f:
        return [{k: as_floats(v) for k, v in json.loads(line).items()} for line in f]


def read_png(path):
    data = open(path, 'rb').read()
    pos, idat, width, height = 8, b'', 0, 0
    while pos < len(data):
        length = struct.unpack('>I', data[pos:pos + 4])[0]
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, bits, ctype = struct.unpack('>IIBB', body[:10])
            if bits != 4 or ctype != 3:
                sys.exit('expected a 4-bit indexed PNG')
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = (width + 1) // 2
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 1] if i else 0
            b = prev[i]
            c = prev[i - 1] if i else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        row = []
        for byte in line:
            row += [byte >> 4, byte & 15]
        rows.append(row[:width])
    return rows


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    line_no = 1
    if '--line' in argv:
        line_no = int(argv[argv.index('--line') + 1])
    _, grid = read_seafloor(argv[1])
    state = read_trace(argv[2])[line_no - 1]
    m = MapSettings(state)
    model, samples = model_map(grid, m)
    screen = read_png(argv[3])
    track = (round(state['track_x']), round(state['track_y']))
    bad = 0
    coloured = 0
    for (x, y), c in sorted(model.items()):
        got = screen[y][x]
        if c:
            coloured += 1
        if got != c and not ((x, y) == track and got == 12):
            bad += 1
            if bad <= 20:
                print(f'pixel ({x},{y}): screen {got}, model {c}')
    print(f'centred={m.centred} zoom={m.zoom} centre=({m.cn},{m.ce}) samples={samples} '
          f'coloured pixels={coloured} differing={bad}')
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
