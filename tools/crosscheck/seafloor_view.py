#!/usr/bin/env python3
"""Independent model of the seafloor view, checked against a run's frames.

What it checks: every drawing of the seafloor view made by the step (the
redraw every 20 steps while the view is shown) in a `bathysim-run` run with
`--trace T --frames DIR --every 1`.  For a step k that redrew the view, a
model written from the description of the domain alone

- builds the 21 x 21 mesh ahead of the vehicle (lateral offset (10 - a) p,
  forward distance (b + 0.1) p / 2, the depth query at each node, the rise
  below the vehicle scaled along the ray through the image plane at
  distance p, screen x = Lp 45 / p + 151, y = 50 rise + 339);
- places the detected contacts' markers (screen point, mesh row after which
  each is drawn, -10 when not drawn);
- draws the quads from the far rows to the near ones: the window test, the
  thinness test of the centre against the four edge lines, the outline, the
  diagonal-crossing test and the two flood fills that blank the inside, the
  final outline (near edge blue, the others dark grey), and after each row
  the marker discs of that row (clipped to the map window);

and compares, pixel by pixel, the map window of the frame after step k (and
the rows just above the window, which must be as in the frame before), and,
bit for bit, the markers' centres (contact_view fields 2 and 3) of trace
line k.

Inputs: the vehicle as the view copied it (view_east, view_north,
view_heading) and its depth from line k; the contacts (detected, colour,
depth, range, relative bearing) from line k - 1, as left by the contact
phase of the step before.  Lines are drawn with both ends rounded to the
nearest pixel (ties to even) and the minor coordinate stepping once the
error term is above 0 (a point exactly halfway stays put); circles with
the midpoint rule at the radius rounded to a whole pixel; flood fills
reach every pixel 4-connected to the start that is not of the border
colour.

Not checked: views drawn by the "o" command (the state before the command
is not in the trace).

Usage: seafloor_view.py SEAFLOOR.sub TRACE.jsonl FRAMES_DIR
Exit status 1 when anything differs.  Standard library only.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from map_dots import f32, read_seafloor, depth_query, read_png, read_trace  # noqa: E402

W, H = 640, 480
WINDOW = (6, 231, 296, 446)


def sign(x):
    return 1.0 if x > 0 else (-1.0 if x < 0 else 0.0)


class Canvas:
    def __init__(self, rows):
        self.px = [list(r) for r in rows]

    def set(self, x, y, c):
        xi, yi = round(x), round(y)
        if 0 <= xi < W and 0 <= yi < H:
            self.px[yi][xi] = c

    def get(self, x, y):
        xi, yi = round(x), round(y)
        if 0 <= xi < W and 0 <= yi < H:
            return self.px[yi][xi]
        return 0

    def fill_box(self, x1, y1, x2, y2, c):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.px[y][x] = c

    def line(self, x1, y1, x2, y2, c):
        x, y, ex, ey = round(x1), round(y1), round(x2), round(y2)
        sx = 1 if ex >= x else -1
        sy = 1 if ey >= y else -1
        dx, dy = abs(ex - x), abs(ey - y)
        if dx >= dy:
            err = 2 * dy - dx
            for _ in range(dx + 1):
                self._plot(x, y, c)
                if err > 0:
                    y += sy
                    err -= 2 * dx
                err += 2 * dy
                x += sx
        else:
            err = 2 * dx - dy
            for _ in range(dy + 1):
                self._plot(x, y, c)
                if err > 0:
                    x += sx
                    err -= 2 * dy
                err += 2 * dx
                y += sy

    def _plot(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def circle(self, cx, cy, radius, c):
        x0, y0, r = round(cx), round(cy), round(radius)
        x, y, err = r, 0, 1 - r
        while x >= y:
            for px, py in ((x, y), (-x, y), (x, -y), (-x, -y), (y, x), (-y, x), (y, -x), (-y, -x)):
                self._plot(x0 + px, y0 + py, c)
            y += 1
            if err < 0:
                err += 2 * y + 1
            else:
                x -= 1
                err += 2 * (y - x) + 1

    def flood(self, x, y, fill, border):
        sx, sy = round(x), round(y)
        if not (0 <= sx < W and 0 <= sy < H) or self.px[sy][sx] == border:
            return
        seen = {(sx, sy)}
        todo = [(sx, sy)]
        while todo:
            px, py = todo.pop()
            self.px[py][px] = fill
            for nx, ny in ((px + 1, py), (px - 1, py), (px, py + 1), (px, py - 1)):
                if 0 <= nx < W and 0 <= ny < H and (nx, ny) not in seen and self.px[ny][nx] != border:
                    seen.add((nx, ny))
                    todo.append((nx, ny))


def project_mesh(grid, ve, vn, vh, depth, p, scale):
    mesh = {}
    for a in range(21):
        L = f32((10 - a) * p)
        for b in range(21):
            F = f32((b + 0.1) * p / 2)
            es = f32(ve + math.sin(vh) * F + L * math.sin(vh + 1.5707963))
            ns = f32(vn + math.cos(vh) * F + L * math.cos(vh + 1.5707963))
            _, _, D = depth_query(grid, es, ns)
            rise = f32((D - depth) / 50)
            Hd = f32(math.sqrt(F * F + L * L))
            Lp = L if L == 0 else f32(L - (F - p) * L / F)
            if rise != 0:
                ray = f32(math.sqrt(p * p + Lp * Lp))
                rise = f32(ray * rise / Hd)
            mesh[(a, b)] = (f32(Lp * 45 * scale + 151), f32(50 * rise + 339))
    return mesh


def edge_line(u, v):
    dx = f32(u[0] - v[0])
    dy = f32(u[1] - v[1])
    if abs(dx) < 0.0001:
        m = f32(sign(dx) * sign(dy) * 10000)
    else:
        m = f32(dy / dx)
    return m, f32(u[1] - m * u[0])


def is_thin(edges, cx, cy):
    for k, (m, c) in enumerate(edges):
        q = f32(sign(m) * -10000) if abs(m) < 0.0001 else f32(-1 / m)
        d = f32(cy - q * cx)
        if abs(m - q) >= (0.001 if k == 0 else 0.0001):
            fx = f32((d - c) / (m - q))
            fy = f32(m * fx + c)
            if math.sqrt((cx - fx) ** 2 + (cy - fy) ** 2) < 1.2:
                return True
    return False


def fillable(A, B, C, D):
    xs = [A[0], B[0], C[0], D[0]]
    ys = [A[1], B[1], C[1], D[1]]
    s1 = f32((B[1] - A[1]) / (B[0] - A[0])) if B[0] - A[0] != 0 else f32(1e20)
    i1 = f32(A[1] - s1 * A[0])
    s2 = f32((D[1] - C[1]) / (D[0] - C[0])) if D[0] - C[0] != 0 else f32(1e20)
    i2 = f32(C[1] - s2 * C[0])
    if s2 - s1 == 0:
        return False
    ix = f32((i1 - i2) / (s2 - s1))
    iy = f32(s1 * ix + i1)
    return not (ix < min(xs) or ix > max(xs) or iy < min(ys) or iy > max(ys))


def inside(pt):
    return WINDOW[0] <= pt[0] <= WINDOW[2] and WINDOW[1] <= pt[1] <= WINDOW[3]


def model_view(grid, cur, prev, before):
    """Canvas after the view and the markers (index i -> [row, x, y])."""
    cv = Canvas(before)
    p = cur['proximity_power']
    if cur['fathometer_on'] * p == 0:
        return cv, {}
    scale = f32(1 / p)
    cv.fill_box(*WINDOW, 0)
    mesh = project_mesh(grid, cur['view_east'], cur['view_north'], cur['view_heading'],
                        cur['depth'], p, scale)
    markers = {}
    for i in range(15):
        if prev['contact_detected'][i] == 0:
            markers[i] = [-10.0, None, None]
            continue
        beta = prev['contact_relative_bearing'][i]
        R = prev['contact_view'][i][0]
        rise = f32((prev['contact_depth'][i] - cur['depth']) / 50)
        w = f32(math.sin(beta) * p)
        ray = f32(math.sqrt(p * p + w * w))
        rise = f32(ray / R * rise)
        x = f32(w * 45 * scale + 151)
        y = f32(50 * rise + 339)
        row = float(round(R * math.cos(beta) * scale))
        if y > 439 or y < 225 or x > 289 or x < 13:
            row = -10.0
        markers[i] = [row, x, y]
    for b in range(19, -1, -1):
        for a in range(20):
            P1, P2, P3, P4 = mesh[(a, b)], mesh[(a + 1, b)], mesh[(a + 1, b + 1)], mesh[(a, b + 1)]
            if not all(inside(P) for P in (P1, P2, P3, P4)):
                continue
            edges = [edge_line(P1, P2), edge_line(P2, P3), edge_line(P3, P4), edge_line(P4, P1)]
            cx = f32((P1[0] + P2[0] + P3[0] + P4[0]) / 4)
            cy = f32((P1[1] + P2[1] + P3[1] + P4[1]) / 4)
            if not is_thin(edges, cx, cy):
                for U, V in ((P1, P2), (P2, P3), (P3, P4), (P4, P1)):
                    cv.line(U[0], U[1], V[0], V[1], 1)
                if cv.get(cx, cy) != 1 and fillable(P1, P3, P4, P2):
                    cv.set(cx, cy, 8)
                    cv.flood(cx, cy, 8, 1)
                    cv.flood(cx, cy, 0, 1)
            cv.line(P1[0], P1[1], P2[0], P2[1], 1)
            cv.line(P2[0], P2[1], P3[0], P3[1], 8)
            cv.line(P3[0], P3[1], P4[0], P4[1], 8)
            cv.line(P4[0], P4[1], P1[0], P1[1], 8)
        for i in range(15):
            row, x, y = markers[i]
            if row != b:
                continue
            colour = prev['contact_colour'][i]
            radius = 4 / (abs(prev['contact_view'][i][0]) + 1) + 2
            disc = Canvas(cv.px)
            disc.circle(x, y, radius, colour)
            disc.flood(x, y, colour, colour)
            for yy in range(WINDOW[1], WINDOW[3] + 1):
                for xx in range(WINDOW[0], WINDOW[2] + 1):
                    cv.px[yy][xx] = disc.px[yy][xx]
    return cv, markers


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    _, grid = read_seafloor(argv[1])
    trace = read_trace(argv[2])
    frames = argv[3]
    problems = 0
    views = 0
    for k in range(2, len(trace) + 1):
        cur, prev = trace[k - 1], trace[k - 2]
        if not (cur['seafloor_view_on'] == 1 and cur['view_refresh_counter'] == 0
                and prev['view_refresh_counter'] == 19):
            continue
        before = read_png(os.path.join(frames, f'step_{k - 1:06d}.png'))
        after = read_png(os.path.join(frames, f'step_{k:06d}.png'))
        cv, markers = model_view(grid, cur, prev, before)
        views += 1
        bad = 0
        for y in range(216, 447):
            for x in range(0, 301):
                if cv.px[y][x] != after[y][x]:
                    bad += 1
                    if bad <= 10:
                        print(f'step {k} pixel ({x},{y}): screen {after[y][x]}, model {cv.px[y][x]}')
        for i, (row, x, y) in markers.items():
            if x is None:
                continue
            got = cur['contact_view'][i]
            if got[2] != x or got[3] != y:
                bad += 1
                print(f'step {k} contact {i + 1}: centre {got[2:]} model {[x, y]}')
            if cur['contact_signature'][i] < 0 and got[1] != row:
                bad += 1
                print(f'step {k} contact {i + 1}: row {got[1]} model {row}')
        drawn = [i + 1 for i, m in markers.items() if m[0] != -10]
        print(f'step {k}: view p={cur["proximity_power"]} heading={cur["view_heading"]} '
              f'markers drawn {drawn}, differing {bad}')
        problems += bad
    if views == 0:
        print('no view drawn by the step in this trace')
        return 1
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
