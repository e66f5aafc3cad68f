#!/usr/bin/env python3
"""Independent model of the proximity sonar and the depth profile strip.

What it checks, for every step k >= 2 of a `bathysim-run --trace T --frames
DIR --every 1` run, against a model written from the description of the
domain alone:

- the scan: with the fathometer off the power drops to 0; with no power the
  range is 0 and nothing else changes; otherwise the range is power x 1000
  and ten probes go out to port, ahead and to starboard (offsets -1.570796,
  0, 1.570796 as a counted loop over a 32-bit float), each a depth query at
  range x k / 10 metres, stopping at the first probe whose seafloor lies
  within 10 m (plus 50 sin |pitch| m) below the vehicle; the straight-ahead
  probes set the profile points; then the floor and depth markers.  The
  fields proximity_power, proximity_range, probe_offset, probe_step,
  obstacle_found, profile_y 1..10, floor_marker_y and depth_marker_y of
  trace line k are compared bit for bit (32-bit floats);
- the indicator: the ink colour of the three cells at row 8, columns 77..79
  (red where the seafloor is within reach, green where not, light blue for
  all three while the sonar is off), and the character shapes against the
  cells of the first frame;
- the strip: the pixels x 296..354, y 228..479 of the frame after step k,
  modelled from the frame after step k - 1 by the erasing of the depth tick
  and of the profile as step k - 1 drew them, then the water columns, the
  profile polyline, the cleared columns below the seafloor and the depth
  tick (the four text cells of the strip's top depth, x 312..343, y 224..239,
  are left out: their glyphs are the font's).

Inputs: the vehicle (north, east, heading, pitch, depth, water depth) and
the settings from trace line k; the profile points the scan keeps from line
k - 1.  Lines are drawn with both ends rounded to the nearest pixel (ties to
even) and the minor coordinate stepping once the error term is above 0.
Steps with a key that clears the strip or pages it are skipped for the
pixels (give the key script with --keys).

Usage: proximity_strip.py SEAFLOOR.sub TRACE.jsonl FRAMES_DIR [--keys K]
Exit status 1 when anything differs.  Standard library only.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from map_dots import f32, read_seafloor, depth_query, read_png, read_trace  # noqa: E402
from seafloor_view import Canvas, sign  # noqa: E402

STRIP_KEYS = {'f', 't', 'q', 'w', '[', ']'}


def strip_y(depth, scroll):
    return f32(depth / 3 - 100 * scroll + 230)


def model_scan(grid, scale, s, prev_profile):
    """Fields after the scan and the drawing calls, in order."""
    out = {'proximity_power': s['proximity_power_in'], 'probe_offset': s['prev_probe_offset'],
           'probe_step': s['prev_probe_step'], 'obstacle_found': s['prev_obstacle_found'],
           'profile_y': list(prev_profile), 'floor_marker_y': s['prev_floor_marker_y'],
           'depth_marker_y': s['prev_depth_marker_y']}
    calls = []
    if s['fathometer_on'] == 0:
        out['proximity_power'] = 0.0
    if out['proximity_power'] == 0:
        out['proximity_range'] = 0.0
        out['indicator'] = [9, 9, 9]
        return out, calls
    rng = f32(out['proximity_power'] * 1000)
    out['proximity_range'] = rng
    colours = []
    offset = f32(-1.570796)
    last = f32(1.570796)
    step = f32(1.570796)
    while offset <= last:
        found = 0.0
        k = 1.0
        while k <= 10:
            qn = f32(math.cos(s['heading'] + offset) / (10 * scale) * rng * k + s['north'])
            qe = f32(math.sin(s['heading'] + offset) / (10 * scale) * rng * k + s['east'])
            _, _, d = depth_query(grid, qe, qn)
            if d <= math.sin(abs(s['pitch'])) * 50 + s['depth'] + 10:
                found = 1.0
                break
            if offset == 0:
                out['profile_y'][int(k) - 1] = strip_y(d, s['profile_scroll'])
            k = f32(k + 1)
        out['probe_step'] = k
        out['obstacle_found'] = found
        colours.append(int(2 * found + 10))
        offset = f32(offset + step)
    out['probe_offset'] = offset
    out['indicator'] = colours
    scroll = s['profile_scroll']
    fy = strip_y(s['water_depth'], scroll)
    if fy < 230:
        fy = 230.0
    out['floor_marker_y'] = fy
    py = out['profile_y']
    if py[9] < 230:
        py[9] = 230.0
    calls.append(('line', 350, 230, 350, fy, 1))
    calls.append(('line', 300, 230, 300, py[9], 1))
    calls.append(('pset', 350, fy, 1))
    lx, ly = 350, fy
    for k in range(1, 11):
        if py[k - 1] < 230:
            py[k - 1] = 230.0
        calls.append(('line', lx, ly, 350 - 5 * k, py[k - 1], 1))
        lx, ly = 350 - 5 * k, py[k - 1]
    calls.append(('line', 350, 500, 350, fy + 1, 0))
    calls.append(('line', 300, 500, 300, py[9] + 1, 0))
    dy = strip_y(s['depth'], scroll)
    out['depth_marker_y'] = dy
    if 229 < dy < 465:
        calls.append(('line', 349, dy, 350, dy, 12))
    return out, calls


def erase_calls(prev):
    calls = []
    dy = prev['depth_marker_y']
    if 229 < dy < 465:
        calls.append(('pset', 349, dy, 0))
    fy = prev['floor_marker_y']
    calls.append(('pset', 350, fy, 0))
    lx, ly = 350, fy
    for k in range(1, 11):
        calls.append(('line', lx, ly, 350 - 5 * k, prev['profile_y'][k - 1], 0))
        lx, ly = 350 - 5 * k, prev['profile_y'][k - 1]
    return calls


def run_calls(cv, calls):
    for c in calls:
        if c[0] == 'line':
            cv.line(*c[1:])
        else:
            cv.set(*c[1:])


def key_steps(path):
    steps = set()
    if not path:
        return steps
    for line in open(path):
        line = line.split('#')[0].split()
        if len(line) >= 2 and line[1] in STRIP_KEYS:
            steps.add(int(line[0]))
    return steps


def cell(frame, row, col):
    return [frame[y][x] for y in range((row - 1) * 16, row * 16) for x in range((col - 1) * 8, col * 8)]


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    scale, grid = read_seafloor(argv[1])
    trace = read_trace(argv[2])
    frames = argv[3]
    keys = key_steps(argv[argv.index('--keys') + 1] if '--keys' in argv else None)
    first = read_png(os.path.join(frames, 'step_000001.png'))
    shapes = [[p != 0 for p in cell(first, 8, c)] for c in (77, 78, 79)]
    field_bad = pixel_bad = compared = 0
    counts = {'<': {}, '=': {}, '>': {}}
    for k in range(2, len(trace) + 1):
        cur, prev = trace[k - 1], trace[k - 2]
        s = dict(cur)
        # The power as the commands before step k left it: only the scan
        # changes it during the step, and only to 0.
        s['proximity_power_in'] = cur['proximity_power'] if cur['proximity_power'] != 0 else prev['proximity_power']
        for f in ('probe_offset', 'probe_step', 'obstacle_found', 'floor_marker_y', 'depth_marker_y'):
            s['prev_' + f] = prev[f]
        out, calls = model_scan(grid, scale, s, prev['profile_y'])
        for f in ('proximity_power', 'proximity_range', 'probe_offset', 'probe_step', 'obstacle_found',
                  'profile_y', 'floor_marker_y', 'depth_marker_y'):
            if out[f] != cur[f]:
                field_bad += 1
                if field_bad <= 20:
                    print(f'step {k} {f}: trace {cur[f]} model {out[f]}')
        frame = read_png(os.path.join(frames, f'step_{k:06d}.png'))
        for i, col in enumerate((77, 78, 79)):
            ink = {p for p in cell(frame, 8, col) if p != 0}
            shape = [p != 0 for p in cell(frame, 8, col)]
            name = '<=>'[i]
            counts[name][out['indicator'][i]] = counts[name].get(out['indicator'][i], 0) + 1
            if ink != {out['indicator'][i]} or shape != shapes[i]:
                pixel_bad += 1
                print(f'step {k} indicator {name}: ink {sorted(ink)} model {out["indicator"][i]}')
        if (k - 1) in keys:
            continue
        before = read_png(os.path.join(frames, f'step_{k - 1:06d}.png'))
        cv = Canvas(before)
        run_calls(cv, erase_calls(prev))
        run_calls(cv, calls)
        compared += 1
        for y in range(228, 480):
            for x in range(296, 355):
                if 312 <= x <= 343 and 224 <= y <= 239:
                    continue
                if cv.px[y][x] != frame[y][x]:
                    pixel_bad += 1
                    if pixel_bad <= 20:
                        print(f'step {k} pixel ({x},{y}): screen {frame[y][x]} model {cv.px[y][x]}')
    print(f'steps {len(trace) - 1}, strip frames compared {compared}, indicator colours {counts}, '
          f'differing fields {field_bad}, differing pixels {pixel_bad}')
    return 1 if field_bad or pixel_bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
