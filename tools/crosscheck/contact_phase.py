#!/usr/bin/env python3
"""Independent model of the contact and sonar phase, checked against a trace.

What it checks: for every step k+1 of a `bathysim-run --trace` file, the
state after step k (contacts, ticks, leaks) and the vehicle as it stands
after step k+1's vehicle phases are fed to a model of the second half of
the step written from the description of the domain alone: the contact
loop over all fifteen contacts (motion, wandering, region connection, path
geometry through the thermal layers, vents, bearings, the water depth
under each contact, the seafloor view's range and bearing, radiated power,
received level, convergence zones, own noise, the waterfall mark, the
active sonar's detection, depth class and map mark, stranding, shuffling
near the seafloor, the edge return, the reaction to the vehicle,
collisions), then the selected contact's echo and ticks and the noise dots
of the waterfall.  Every field the phase writes is then compared bit for bit
(as 32-bit floats) with the trace line of step k+1.

Random numbers: the generator is replayed from the scenario's seed; the
vehicle phases' draws of each step (not modelled here) are found by trying
0..12 draws before the contact phase and keeping the first count that makes
every field agree.  After a ping step the generator state must also equal
the last noise draw left in `speckle_draw`.

With --frames DIR (screenshots of every step, `--frames DIR --every 1`) it
also checks the waterfall: the row built in the step (contact dots with
their priority, the tick, the noise dots) must be row 152 of the screen
after the step, the rows below it the previous rows moved down by one, and
row 151 blank; the contact marks on the map and the selected contact's
ticks on the map window's edges are checked too.

Not modelled: the ACTIVE DISTANCE / DEPTH text (no text in the trace), the
vehicle phases, leak changes made by the vehicle phases in the same step.

Usage: contact_phase.py TRACE.jsonl SEAFLOOR.sub [--frames DIR] [--from K]
Exit status 1 when any field or pixel differs.
"""
import json
import math
import struct
import sys
import zlib


def f32(x):
    """Round a double to the nearest 32-bit float (as a Python float)."""
    if x != x or x in (math.inf, -math.inf):
        return x
    try:
        return struct.unpack('f', struct.pack('f', x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


CRUISER = f32(8.7e-05)
WANDERER = f32(8.8e-05)
VENT = f32(7e-05)
BAND = f32(5e-06)


def rhe(x):
    """Nearest integer, ties to even."""
    return float(round(x))


class Lcg:
    def __init__(self, state):
        self.state = state

    def __call__(self):
        self.state = (self.state * 16598013 + 12820163) % (1 << 24)
        return self.state / float(1 << 24)


def seeded_state(seed):
    bits = struct.unpack('<Q', struct.pack('<d', seed))[0]
    word = ((bits >> 48) & 0xFFFF) ^ ((bits >> 32) & 0xFFFF)
    return (327680 & 0xFF) | (word << 8) | (327680 & ~0xFFFFFF)


def read_seafloor(path):
    text = open(path).read().replace('\r', '\n')
    items = [t.strip() for line in text.split('\n') for t in line.split(',')]
    items = [t for t in items if t != '']
    grid_scale = f32(float(items[0]))
    depth = {}
    region = {}
    k = 1
    for n in range(101):
        for e in range(101):
            depth[(e, n)] = int(float(items[k]))
            region[(e, n)] = int(float(items[k + 1]))
            k += 2
    return grid_scale, depth, region


class Model:
    """The second half of one step, on the state dict S."""

    def __init__(self, S, depth_grid, region_grid, rng):
        self.S = S
        self.depth_grid = depth_grid
        self.region_grid = region_grid
        self.rng = rng
        self.row151 = [0] * 640        # row being built
        self.map_marks = {}            # (x, y) -> colour
        self.barbs = {}                # (x, y) -> colour
        self.edge_ticks = {}           # (x, y) -> colour
        self.wrote_draw_colour = False
        self.events = {}               # which paths of the phase ran

    def saw(self, event):
        self.events[event] = self.events.get(event, 0) + 1

    # --- shared routines ---
    def depth_at(self, east, north):
        S = self.S
        fe = f32(east - math.floor(east))
        fn = f32(north - math.floor(north))
        S['query_frac_east'] = fe
        S['query_frac_north'] = fn
        e = math.floor(east)
        n = math.floor(north)
        S['query_east'] = f32(e)
        S['query_north'] = f32(n)
        S['query_depth'] = 800.0
        if abs(50 - e) > 48 or abs(50 - n) > 48:
            return
        G = self.depth_grid
        S['query_depth'] = f32((1 - fe - fn + fe * fn) * G[(e, n)] + (fn - fe * fn) * G[(e, n + 1)]
                               + (fe - fe * fn) * G[(e + 1, n)] + fe * fn * G[(e + 1, n + 1)])

    def bearing_of(self):
        S = self.S
        if abs(S['bearing_x']) < 0.0001:
            S['bearing_x'] = f32(0.0001)
        S['bearing'] = f32(math.atan(S['bearing_y'] / S['bearing_x']) * 57.29578)
        if S['bearing_x'] > 0 and S['bearing'] < 0:
            S['bearing'] = f32(S['bearing'] + 360)
        if S['bearing_x'] < 0:
            S['bearing'] = f32(S['bearing'] + 180)
        self.relative_bearing()

    def relative_bearing(self):
        S = self.S
        S['relative_bearing'] = f32(S['bearing'] - 57.29578 * S['bearing_reference'])
        if S['relative_bearing'] > 180:
            S['relative_bearing'] = f32(S['relative_bearing'] - 360)
        elif S['relative_bearing'] < -180:
            S['relative_bearing'] = f32(S['relative_bearing'] + 360)

    def map_project(self, n, e):
        S = self.S
        if S['map_centred'] == 0:
            return f32(3 * e), f32(450 - 2.23 * n)
        return (f32((e - S['map_centre_east']) * S['map_zoom'] + 151),
                f32(340 - (n - S['map_centre_north']) * 0.743333 * S['map_zoom']))

    # --- sound propagation ---
    def zone_factor(self, i):
        S = self.S
        S['zone_factor'] = 1.0
        vals = [S['contact_north'][i], S['contact_east'][i], S['east'], S['north']]
        if S['depth'] >= -5 and all(abs(v - 50.25) <= 50.25 for v in vals):
            rc = self.region_grid[(int(rhe(S['contact_east'][i])), int(rhe(S['contact_north'][i])))]
            rv = self.region_grid[(int(rhe(S['east'])), int(rhe(S['north'])))]
            a = rc & rv
            S['zone_factor'] = 1.0 if a > 0 else (-1.0 if a < 0 else 0.0)

    def path_geometry(self):
        S = self.S
        S['grazing_factor'] = 1.0
        h = f32(math.sqrt(S['bearing_x'] ** 2 + S['bearing_y'] ** 2) * S['grid_scale'] + 0.001)
        S['slant_range'] = f32(math.sqrt(h ** 2 + (S['path_contact_depth'] - S['path_own_depth']) ** 2))
        S['elevation_angle'] = f32(math.atan((S['path_own_depth'] - S['path_contact_depth']) / S['slant_range']))
        if abs(S['elevation_angle']) < 0.175:
            S['grazing_factor'] = f32((abs(S['elevation_angle']) / 0.175) ** 5)
        L1, L2 = S['layer1_depth'], S['layer2_depth']
        if (S['path_contact_depth'] - L1) * (S['path_own_depth'] - L1) < 0:
            S['layer1_transmission'] = f32(abs(S['elevation_angle']) * 0.8 * S['grazing_factor'] / 1.57)
        else:
            S['layer1_transmission'] = 1.0
        if (S['path_contact_depth'] - L2) * (S['path_own_depth'] - L2) < 0:
            S['layer2_transmission'] = f32(abs(S['elevation_angle']) * 0.6 * S['grazing_factor'] / 1.57)
        else:
            S['layer2_transmission'] = 1.0
        S['path_transmission'] = f32(S['layer1_transmission'] * S['layer2_transmission'])

    def source_and_level(self, i):
        S = self.S
        base = S['contact_base_speed'][i]
        cd = S['contact_depth'][i]
        sig = S['contact_signature'][i]
        S['cavitation_power'] = 0.0
        if base > (abs(cd) + 20) / 14:
            S['cavitation_power'] = f32((base - (cd + 20) / 14) / 1800000)
        S['fast_power_bonus'] = f32(2.5e-06) if base > 8.565 else 0.0
        P = f32(((sig + S['fast_power_bonus']) * (base * S['contact_speed_factor'][i]) ** 2
                 + 0.15 * sig + S['cavitation_power']) * S['passive_sonar_on'])
        S['free_source_power'] = P
        P = f32(P * S['path_transmission'])
        S['received_intensity'] = f32((S['zone_factor'] / S['slant_range'] ** 2) * 7.958e10 * P)
        S['cz_enabled'] = 0.0 if S['water_depth'] < 300 else 1.0
        S['noise_speed'] = S['speed']
        self.zones_and_noise()
        if S['received_intensity'] >= 0.0001:
            S['received_level'] = f32(4.3429 * math.log(S['received_intensity']))
        else:
            S['received_level'] = -40.0

    def zones_and_noise(self):
        S = self.S
        own = S['path_own_depth']
        in1 = abs(5 - own + S['layer1_depth']) <= 5
        in2 = abs(5 - own + S['layer2_depth']) <= 5
        skip = (not in1 and not in2) or (not in2 and S['layer2_transmission'] < 0.95)
        if not skip:
            for Z in (40000.0, 80000.0, 120000.0, 160000.0):
                if abs(Z - S['slant_range']) < 1800 * S['cz_enabled']:
                    self.saw('convergence zone')
                    S['received_intensity'] = f32(
                        S['received_intensity'] + S['zone_factor'] / (abs(Z - S['slant_range']) + 10000 + Z / 8) ** 2
                        * S['free_source_power'] * 7.958e10)
        S['noise_level'] = f32(1.143 ** abs(S['noise_speed']) - 11 + (1.55 ** S['sea_state'] - 1) / 4 + self.rng())

    # --- passive waterfall ---
    def draw_barbs(self, up, low):
        c = self.S['cursor_bearing']
        for (x1, y1, x2, y2, col) in ((c + 1, 133, c, 134, up), (c + 3, 133, c + 4, 134, up),
                                      (c + 1, 138, c, 137, low), (c + 3, 138, c + 4, 137, low)):
            self.barbs[(int(rhe(x1)), y1)] = col
            self.barbs[(int(rhe(x2)), y2)] = col

    def mark_contact(self):
        S = self.S
        S['plot_contact'] = 0.0
        if S['ping_due'] == 0 or S['received_level'] < -20:
            return
        lv = S['received_level']
        c = 1
        for limit, colour in ((-15, 8), (-10, 9), (-5, 3), (0, 11), (5, 7), (10, 15)):
            if lv > limit:
                c = colour
        S['draw_colour'] = float(c)
        self.wrote_draw_colour = True
        S['bearing'] = f32(rhe(S['bearing']))
        if S['bearing'] > 359:
            S['bearing'] = f32(S['bearing'] - 360)
        col = int(S['bearing'] + 2)
        rank = S['colour_rank']
        if not rank[self.row151[col]] < rank[c]:
            return
        S['plot_contact'] = 1.0
        self.saw('waterfall dot')
        self.row151[col] = c
        if S['cursor_bearing'] == S['bearing']:
            self.saw('cursor barbs')
            if S['elevation_angle'] > 0.175:
                self.draw_barbs(10, 0)
            elif S['elevation_angle'] < -0.175:
                self.draw_barbs(0, 10)
            else:
                self.draw_barbs(0, 0)

    def advance_waterfall(self):
        S = self.S
        S['draw_colour'] = 9.0 if S['ping_counter'] > 39.5 else 0.0
        self.wrote_draw_colour = True
        for x in (364, 365, 366):
            self.row151[x] = int(S['draw_colour'])
        S['surface_noise'] = f32(S['depth'] / 10)
        if S['surface_noise'] < 1:
            S['surface_noise'] = 1.0
        S['surface_noise'] = f32(S['sea_state'] * 25 / S['surface_noise'])
        S['speckle_count'] = f32(S['speed'] * 10 + 44 + S['surface_noise'])
        s, w = S['speed'], S['sea_state']
        n = 1
        while n <= S['speckle_count']:
            b = rhe(self.rng() * 359) + 1
            S['speckle_draw'] = self.rng()
            d = S['speckle_draw']
            if d > 0.1:
                S['draw_colour'] = 1.0
            for thr, colour in ((0.5 - s / 50 - w / 120, 8), (0.7 - s / 43 - w / 120, 9),
                                (0.8 - s / 47 - w / 120, 3), (0.85 - s / 62 - w / 120, 11),
                                (0.9 - s / 90 - w / 120, 7), (0.95 - s / 163 - w / 120, 15)):
                if d > thr:
                    S['draw_colour'] = float(colour)
            self.row151[int(b + 1)] = int(S['draw_colour'])
            n += 1

    # --- active sonar ---
    def ping_contact(self, i):
        S = self.S
        S['detection_range'] = 0.0
        S['saved_relative_bearing'] = S['relative_bearing']
        S['bearing_reference'] = S['contact_heading'][i]
        self.relative_bearing()
        S['aspect_factor'] = f32((180 - abs(abs(S['relative_bearing']) - 90)) / 180)
        if S['water_depth'] < 100:
            S['aspect_factor'] = f32(S['aspect_factor'] * S['water_depth'] / 100)
        if (S['active_sonar_on'] == 1 and S['contact_depth'][i] >= 0
                and S['aspect_factor'] * S['path_transmission'] > 1e-07):
            S['detection_range'] = f32(1 / math.sqrt(10 ** (S['noise_level'] / 10) * 4
                                                     / (S['aspect_factor'] * S['path_transmission'] * 88333800)))
        S['relative_bearing'] = S['saved_relative_bearing']
        if S['detection_range'] < S['slant_range']:
            return
        S['contact_detected'][i] = 1
        self.saw('detected')
        cd, d = S['contact_depth'][i], S['depth']
        c = 14 if cd < d else 10
        if cd > d and S['path_transmission'] < 1:
            c = 2
        if cd < d and S['path_transmission'] < 1:
            c = 6
        if abs(d - cd) < 20:
            c = 4
        if cd < 10:
            c = 15
        if abs(cd - S['contact_water_depth']) < 10:
            c = 13
        S['class_colour'] = float(c)
        S['contact_colour'][i] = c
        if S['seafloor_view_on'] != 1:
            S['track_x'], S['track_y'] = self.map_project(S['contact_north'][i], S['contact_east'][i])
            if 5 < S['track_x'] < 297 and 230 < S['track_y'] < 447:
                self.map_marks[(int(rhe(S['track_x'])), int(rhe(S['track_y'])))] = c
        if S['selected_contact'] == i:
            S['selected_seen'] = 1.0
            self.saw('selected contact seen')
            S['selected_map_y'] = S['track_y']
            S['selected_map_x'] = S['track_x']
            S['selected_range'] = S['slant_range']
            S['selected_depth'] = S['contact_depth'][i]

    def show_selected(self):
        S = self.S
        t = self.edge_ticks
        if S['tick_y_drawn'] > 0:
            for x in range(1, 5):
                t[(x, int(rhe(S['tick_y_drawn'])))] = 0
        if S['tick_x_drawn'] > 0:
            for y in range(226, 230):
                t[(int(rhe(S['tick_x_drawn'])), y)] = 0
        if S['selected_map_y'] > 0:
            for x in range(1, 5):
                t[(x, int(rhe(S['selected_map_y'])))] = 13
        if S['selected_map_x'] > 0:
            for y in range(226, 230):
                t[(int(rhe(S['selected_map_x'])), y)] = 13
        S['tick_y_drawn'] = S['selected_map_y']
        S['tick_x_drawn'] = S['selected_map_x']

    # --- the contact loop ---
    def vent(self):
        S = self.S
        if S['slant_range'] > 100:
            return
        self.saw('vent within 100 m')
        x = f32((1 - S['slant_range'] / 100) ** 3)
        S['temperature_anomaly'] = f32(300 * x)
        S['environment_force'] = f32(-45 * x)
        if S['vertical_speed'] > S['environment_force']:
            S['environment_force'] = f32((S['vertical_speed'] - S['environment_force']) ** 2 * 1000)

    def contact(self, i):
        S = self.S
        gs = S['grid_scale']
        sig = S['contact_signature'][i]
        S['contact_detected'][i] = 0
        for kind in (CRUISER, WANDERER):
            if sig == kind:
                h, v, k = S['contact_heading'][i], S['contact_speed'][i], S['contact_speed_factor'][i]
                S['contact_north'][i] = f32(S['contact_north'][i] + math.cos(h) * v * k / (4 * gs))
                S['contact_east'][i] = f32(S['contact_east'][i] + math.sin(h) * v * k / (4 * gs))
        if sig == WANDERER:
            if self.rng() < 0.0001:
                self.saw('wanderer turns')
                S['contact_heading'][i] = f32(self.rng() * 2 * S['pi'])
        self.zone_factor(i)
        S['bearing_x'] = f32(S['contact_north'][i] - S['north'])
        S['bearing_y'] = f32(S['contact_east'][i] - S['east'])
        S['path_contact_depth'] = S['contact_depth'][i]
        S['path_own_depth'] = S['depth']
        self.path_geometry()
        if sig == VENT:
            self.vent()
        if not sig < 0:
            S['bearing_reference'] = S['heading']
            self.bearing_of()
            S['contact_bearing'] = f32(S['bearing'] / 57.29578)
            self.depth_at(S['contact_east'][i], S['contact_north'][i])
            S['contact_water_depth'] = S['query_depth']
            S['contact_view'][i][0] = f32(S['slant_range'] / gs)
            S['contact_view'][i][1] = f32(S['relative_bearing'] / 57.29578)
            S['contact_relative_bearing'][i] = S['contact_view'][i][1]
            S['relative_bearing'] = f32(abs(S['relative_bearing']))
            self.source_and_level(i)
            self.mark_contact()
            self.ping_contact(i)
            self.behave(i)
        if S['slant_range'] < 10:
            self.saw('collision')
            S['leak_index'] = f32(rhe(self.rng() * 8 + 0.5))
            k = int(S['leak_index'])
            S['leak_rate'][k] = f32(S['leak_rate'][k] + self.rng())

    def behave(self, i):
        S = self.S
        pi = S['pi']
        if S['contact_water_depth'] < 0:
            self.saw('stranded')
            S['contact_speed'][i] = 0.0
        if S['contact_depth'][i] + 10 > S['contact_water_depth']:
            S['contact_heading'][i] = f32(S['contact_heading'][i] + 3.14159)
            self.saw('turn near the seafloor')
        if S['contact_heading'][i] > 2 * pi:
            S['contact_heading'][i] = f32(S['contact_heading'][i] - 2 * pi)
        S['contact_speed_factor'][i] = 1.0
        if abs(S['contact_east'][i] - 50) >= 48 or abs(S['contact_north'][i] - 50) >= 48:
            self.saw('edge return')
            S['bearing_x'] = f32(50 - S['contact_north'][i])
            S['bearing_y'] = f32(50 - S['contact_east'][i])
            S['bearing_reference'] = S['heading']
            self.bearing_of()
            S['contact_heading'][i] = f32(S['bearing'] / 57.29578 + (2 * self.rng() - 1))
        if abs(S['contact_signature'][i] - WANDERER) <= BAND:
            S['pursuit_turn'] = f32(3.1415925) if S['contact_speed'][i] > 3 else 0.0
            hearing = f32((S['active_sonar_on'] * 1500 + 500
                           + (S['left_pod_power'] + S['centre_pod_power'] + S['right_pod_power']) / 1000)
                          * S['path_transmission'])
            if hearing > S['slant_range']:
                S['contact_heading'][i] = f32(S['contact_bearing'] + S['pursuit_turn'])
                S['contact_speed_factor'][i] = 2.0
                self.saw('reacts (turn %g)' % S['pursuit_turn'])
            if S['pursuit_turn'] != 0 and S['contact_speed_factor'][i] != 1:
                self.saw('follows depth')
                if S['contact_depth'][i] - 1 > S['depth']:
                    S['contact_depth'][i] = f32(S['contact_depth'][i] - 0.2)
                if S['contact_depth'][i] + 1 < S['depth'] and S['contact_depth'][i] < S['contact_water_depth'] - 15:
                    S['contact_depth'][i] = f32(S['contact_depth'][i] + 0.2)

    def run(self):
        for i in range(1, 16):
            self.contact(i)
        self.show_selected()
        S = self.S
        if S['passive_sonar_on'] == 0 or S['ping_due'] == 0:
            return False
        self.advance_waterfall()
        return True


# Fields the contact phase may write; before the phase they hold the previous
# step's values (or the values the step set just before the phase).
PHASE_FIELDS = [
    'contact_north', 'contact_east', 'contact_depth', 'contact_heading', 'contact_speed',
    'contact_speed_factor', 'contact_detected', 'contact_colour', 'contact_view',
    'contact_relative_bearing', 'tick_x_drawn', 'tick_y_drawn', 'leak_rate', 'leak_index',
    'class_colour', 'pursuit_turn', 'speckle_draw', 'speckle_count', 'surface_noise',
    'plot_contact',
]
CLEARED = ['temperature_anomaly', 'environment_force', 'selected_seen', 'selected_map_x',
           'selected_map_y', 'selected_range', 'selected_depth']


def to_num(v):
    if isinstance(v, str):
        return {'nan': math.nan, 'inf': math.inf, '-inf': -math.inf}.get(v, v)
    if isinstance(v, list):
        return [to_num(x) for x in v]
    # Floats are printed with nine digits, enough to give back the float.
    return f32(float(v)) if isinstance(v, (int, float)) else v


def prepare(prev, cur):
    S = {k: to_num(v) for k, v in cur.items()}
    for k in PHASE_FIELDS:
        S[k] = to_num(prev[k])
    for k in CLEARED:
        S[k] = 0.0
    # Per-contact arrays indexed 1..15.
    for k, v in list(S.items()):
        if isinstance(v, list) and len(v) == 15:
            S[k] = [None] + (v if k != 'contact_view' else [list(x) for x in v])
    S['contact_detected'] = [None] + [int(x) for x in S['contact_detected'][1:]]
    S['contact_colour'] = [None] + [int(x) for x in S['contact_colour'][1:]]
    S['colour_rank'] = [int(x) for x in S['colour_rank']]
    # The track point the vehicle's plot left just before the phase.
    if S['seafloor_view_on'] != 1:
        S['track_x'] = f32(3 * S['east']) if S['map_centred'] == 0 else f32(
            (S['east'] - S['map_centre_east']) * S['map_zoom'] + 151)
        S['track_y'] = f32(450 - 2.23 * S['north']) if S['map_centred'] == 0 else f32(
            340 - (S['north'] - S['map_centre_north']) * 0.743333 * S['map_zoom'])
    else:
        S['track_x'], S['track_y'] = to_num(prev['track_x']), to_num(prev['track_y'])
    return S


def same(a, b):
    if isinstance(a, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    if isinstance(a, float) and isinstance(b, float) and a != a and b != b:
        return True
    return a == b


def differences(S, cur, wrote_draw_colour):
    out = []
    for k, v in cur.items():
        if k == 'draw_colour' and not wrote_draw_colour:
            continue
        mine = S[k]
        if isinstance(mine, list) and len(mine) == 16 and mine[0] is None:
            mine = mine[1:]
        if not same(to_num(v), mine if not isinstance(mine, int) else float(mine)):
            out.append((k, mine, v))
    return out


def read_png(path):
    data = open(path, 'rb').read()
    pos = 8
    idat = b''
    width = height = depth = 0
    while pos < len(data):
        length = struct.unpack('>I', data[pos:pos + 4])[0]
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth = struct.unpack('>IIB', body[:9])
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    rows = []
    prior = bytearray(stride)
    p = 0
    for _ in range(height):
        f = raw[p]
        line = bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for x in range(stride):
            a = line[x - 1] if x else 0
            b = prior[x]
            c = prior[x - 1] if x else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pr) & 255
        prior = line
        if depth == 4:
            rows.append([v for byte in line for v in (byte >> 4, byte & 15)][:width])
        else:
            rows.append(list(line[:width]))
    return rows


def check_pixels(model, step, frames, previous_frame, waterfall_ran):
    """Compare the modelled screen changes with the screenshot after `step`."""
    problems = []
    img = read_png('%s/step_%06d.png' % (frames, step))
    if waterfall_ran:
        built = model.row151
        for x in range(1, 367):
            if img[152][x] != built[x]:
                problems.append('row 152 x %d: screen %d model %d' % (x, img[152][x], built[x]))
            if img[151][x] != (9 if x == 363 else 0):
                problems.append('row 151 x %d not blank: %d' % (x, img[151][x]))
        if previous_frame is not None:
            for y in range(153, 210):
                for x in range(1, 367):
                    if img[y][x] != previous_frame[y - 1][x]:
                        problems.append('row %d x %d not moved down' % (y, x))
                        break
    for (x, y), c in list(model.map_marks.items()) + list(model.edge_ticks.items()) + list(model.barbs.items()):
        if img[y][x] != c:
            problems.append('pixel (%d, %d): screen %d model %d' % (x, y, img[y][x], c))
    return img, problems


def main():
    args = sys.argv[1:]
    frames = None
    start = 2
    if '--frames' in args:
        j = args.index('--frames')
        frames = args[j + 1]
        del args[j:j + 2]
    if '--from' in args:
        j = args.index('--from')
        start = int(args[j + 1])
        del args[j:j + 2]
    trace_path, seafloor_path = args
    _, depth_grid, region_grid = read_seafloor(seafloor_path)
    lines = [json.loads(l) for l in open(trace_path)]
    by_step = {l['step']: l for l in lines}

    first = by_step[start - 1]
    # The generator after the step before the first checked one: replayed
    # from the seed when the previous step pinged and left its last noise
    # draw, which gives the whole 24-bit state.
    seed_state = seeded_state(float(first['random_seed']))
    if first['ping_due'] == 1 and first['passive_sonar_on'] == 1:
        state = int(round(float(first['speckle_draw']) * (1 << 24)))
    else:
        state = None
    # Without a ping before the first checked step, the draws from the seed
    # up to that step's contact phase are found by search, like the vehicle
    # phases' draws.
    first_search = 13 if state is not None else 600
    if state is None:
        state = seed_state
    elif start == 2:
        probe = Lcg(seed_state)
        found = next((n for n in range(1, 5000) if probe() * (1 << 24) == state), None)
        print('seed %s: first step ends after %s draws from the seeded state' % (first['random_seed'], found))

    steps = fields = 0
    bad_steps = 0
    offsets = {}
    events = {}
    previous_frame = None
    if frames:
        previous_frame = read_png('%s/step_%06d.png' % (frames, start - 1))
    for k in range(start, max(by_step) + 1):
        prev, cur = by_step[k - 1], by_step[k]
        best = None
        for offset in range(0, first_search if k == start else 13):
            rng = Lcg(state)
            for _ in range(offset):
                rng()
            S = prepare(prev, cur)
            model = Model(S, depth_grid, region_grid, rng)
            if previous_frame is not None:
                # Row 151 as the previous step left it (the frame of the
                # heading tape crosses it at column 363).
                model.row151 = list(previous_frame[151])
            ran = model.run()
            diff = differences(S, cur, model.wrote_draw_colour)
            if best is None or len(diff) < len(best[1]):
                best = (offset, diff, model, ran, rng.state)
            if not diff:
                break
        offset, diff, model, ran, end_state = best
        offsets[offset] = offsets.get(offset, 0) + 1
        steps += 1
        fields += len(cur)
        if ran and int(round(float(cur['speckle_draw']) * (1 << 24))) != end_state:
            diff = diff + [('generator state after the phase', end_state, cur['speckle_draw'])]
        if frames:
            previous_frame, problems = check_pixels(model, k, frames, previous_frame, ran)
            diff = diff + [('screen', p, '') for p in problems[:10]]
        if diff:
            bad_steps += 1
            if bad_steps <= 5:
                print('step %d (vehicle draws %d):' % (k, offset))
                for name, mine, theirs in diff[:20]:
                    print('   %-28s model %r  trace %r' % (name, mine, theirs))
        state = end_state
        for event, count in model.events.items():
            events[event] = events.get(event, 0) + count
    print('paths taken (contact-steps):', dict(sorted(events.items())))
    print('%d steps, %d fields each compared, %d steps differ; vehicle-phase draws per step: %s'
          % (steps, fields // max(steps, 1), bad_steps, dict(sorted(offsets.items()))))
    return 1 if bad_steps else 0


if __name__ == '__main__':
    sys.exit(main())
