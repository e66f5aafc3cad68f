#!/usr/bin/env python3
"""Independent model of the bearing line on the map, checked on a screenshot.

What it checks: the map window (and the pixels just around it) of a
screenshot taken after a key script that, before the first step, redraws the
map and draws bearing lines at chosen cursor bearings.  The model replays
the script's map keys ("m", "z", "i", "j", "k": the map of map_dots.py),
cursor keys ("." and "," / "r": one degree, wrapping within 0..359) and
bearing-line keys ("p", "\\", "/"): the line from the vehicle's map point
to the point 10 grid units along the bearing, stretched to the window edge
(straight up, right, down or left at 0, 90, 180, 270 degrees; otherwise
through the slope and intercept to the edge column 296 for bearings up to
180, 6 beyond, or to the top or bottom row where the edge column falls
outside them), drawn in light green with the vehicle's pixel in light red.
Every store to a named value is rounded to a 32-bit float; lines are drawn
with both ends rounded to the nearest pixel (ties to even) and the minor
coordinate stepping once the error term is above 0.

The vehicle must lie still in the first step (its position is read from the
scenario file, its map dot from trace line 1 is allowed).

Usage:
  bearing_lines.py --make KEYS.keys [--centred] BEARING...   (write a script)
  bathysim-run --steps 1 --dir D --scenario S --keys KEYS --trace T --screenshot P
  bearing_lines.py SEAFLOOR.sub SCENARIO.sub KEYS TRACE PNG
Exit status 1 when any pixel differs.  Standard library only.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from map_dots import f32, read_seafloor, read_png, read_trace, model_map, MapSettings  # noqa: E402
from seafloor_view import Canvas  # noqa: E402


def make_keys(path, centred, bearings):
    lines = ['0 z' if centred else '0 m']
    c = 0
    for b in bearings:
        lines += ['0 .'] * ((b - c) % 360)
        c = b
        lines.append('0 p')
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')


def scenario_position(path):
    first = open(path).readline().split(',')
    return f32(float(first[2])), f32(float(first[3]))


def bearing_line(cv, m, north, east, b):
    x0, y0 = m.project(north, east)
    x1, y1 = m.project(north + 10 * math.cos(b / 57.29578), east + 10 * math.sin(b / 57.29578))
    if b == 0:
        x1, y1 = x0, 231.0
    elif b == 180:
        x1, y1 = x0, 446.0
    elif b == 270:
        x1, y1 = 6.0, y0
    elif b == 90:
        x1, y1 = 296.0, y0
    else:
        slope = f32((y0 - y1) / (x0 - x1))
        c = f32(y0 - slope * x0)
        X = 296.0 if b <= 180 else 6.0
        Y = f32(slope * X + c)
        if 231 <= Y <= 446:
            x1, y1 = X, Y
        elif Y < 231:
            x1, y1 = f32((231 - c) / slope), 231.0
        elif Y > 446:
            x1, y1 = f32((446 - c) / slope), 446.0
    cv.line(x0, y0, x1, y1, 10)
    cv.set(x0, y0, 12)


def main(argv):
    if len(argv) >= 2 and argv[1] == '--make':
        centred = '--centred' in argv
        rest = [a for a in argv[3:] if a != '--centred']
        make_keys(argv[2], centred, [int(a) for a in rest])
        return 0
    if len(argv) != 6:
        sys.exit(__doc__)
    _, grid = read_seafloor(argv[1])
    north, east = scenario_position(argv[2])
    state = read_trace(argv[4])[0]
    screen = read_png(argv[5])
    settings = {'map_centred': 0.0, 'map_centre_north': 0.0, 'map_centre_east': 0.0, 'map_zoom': 6.0}
    cv = Canvas(screen)
    bearing = 0
    lines = 0
    for line in open(argv[3]):
        item = line.split('#')[0].split()
        if len(item) < 2 or item[0] != '0':
            continue
        key = item[1]
        if key in 'mzijk':
            if key == 'z':
                settings['map_centred'] = 1.0 - settings['map_centred']
                settings['map_centre_north'], settings['map_centre_east'] = north, east
            elif key == 'i':
                settings['map_zoom'] += 1
            elif key == 'j' and settings['map_zoom'] > 1:
                settings['map_zoom'] -= 1
            elif key == 'k':
                settings['map_zoom'] = 50.0 if settings['map_zoom'] != 50 else 6.0
            dots, _ = model_map(grid, MapSettings(settings))
            for (x, y), c in dots.items():
                cv.px[y][x] = c
        elif key == '.':
            bearing = (bearing + 1) % 360
        elif key in (',', 'r'):
            bearing = (bearing - 1) % 360
        elif key in ('p', '\\', '/'):
            bearing_line(cv, MapSettings(settings), north, east, float(bearing))
            lines += 1
    track = (round(state['track_x']), round(state['track_y']))
    bad = 0
    for y in range(225, 453):
        for x in range(0, 303):
            if cv.px[y][x] != screen[y][x] and (x, y) != track:
                bad += 1
                if bad <= 20:
                    print(f'pixel ({x},{y}): screen {screen[y][x]} model {cv.px[y][x]}')
    print(f'bearing lines {lines}, differing pixels {bad}')
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
