"""The track over the seafloor: shaded relief in greys (darker deeper, land
in sand) with depth contours at round levels, the vehicle's track coloured
by mission time or depth on a dark and light outline so that it reads over
any relief, the contacts' tracks by kind and the places where the active
sonar marked them. Axes in kilometres, grid units on the opposite sides."""
import matplotlib
import numpy as np
from matplotlib import cm, colors, ticker
from matplotlib.collections import LineCollection

from . import kinds, series

SAMPLES = 240
# The track by depth: cream shallow to dark purple deep, short of black so
# that the deep end stands out from the line's black core.
DEPTH_COLOURS = colors.ListedColormap(matplotlib.colormaps["magma"](np.linspace(1.0, 0.2, 256)))


def _bounds(kept):
    lo_n, hi_n = series.finite_span(kept["north"], (50.0, 50.0))
    lo_e, hi_e = series.finite_span(kept["east"], (50.0, 50.0))
    half = max(hi_n - lo_n, hi_e - lo_e) / 2 * 1.2 + 2.0
    cn, ce = (lo_n + hi_n) / 2, (lo_e + hi_e) / 2
    return cn - half, cn + half, ce - half, ce + half


def _relief(ax, fig, floor, bounds, km):
    n0, n1, e0, e1 = bounds
    north, east = np.meshgrid(np.linspace(n0, n1, SAMPLES), np.linspace(e0, e1, SAMPLES),
                              indexing="ij")
    depth = floor.depth_at(north, east).astype(np.float64)
    water = depth > 0
    lo = float(depth[water].min()) if water.any() else 0.0
    hi = float(depth[water].max()) if water.any() else 1.0
    norm = colors.Normalize(vmin=lo, vmax=max(hi, lo + 1.0))
    # Greys, from light grey shallow to dark deep: the coloured track stands
    # out over every depth.
    cmap = colors.LinearSegmentedColormap.from_list(
        "relief", matplotlib.colormaps["Greys"](np.linspace(0.15, 0.75, 256)))
    light = colors.LightSource(azdeg=315, altdeg=45)
    dx = (e1 - e0) * km / SAMPLES * 1000.0
    shade = light.hillshade(-depth, vert_exag=1.5, dx=dx, dy=dx)
    rgb = cmap(norm(depth))[:, :, :3]
    rgb = rgb * (0.55 + 0.45 * shade[:, :, None])
    sand = np.array([0.80, 0.70, 0.50])
    land = sand * (0.6 + 0.4 * shade[:, :, None])
    rgb = np.where(water[:, :, None], rgb, land)
    extent = (e0 * km, e1 * km, n0 * km, n1 * km)
    ax.imshow(rgb, origin="lower", extent=extent, interpolation="bilinear")
    levels = [v for v in ticker.MaxNLocator(nbins=7, steps=[1, 2, 2.5, 5, 10]).tick_values(lo, hi)
              if lo < v < hi]
    if len(levels) and hi > lo:
        lines = ax.contour(east * km, north * km, depth, levels=levels, colors="k",
                           linewidths=0.3, alpha=0.6)
        ax.clabel(lines, fontsize=5, fmt="%.0f m")
    if (~water).any():
        ax.contour(east * km, north * km, depth, levels=[0], colors="k", linewidths=0.7)
    bar = fig.colorbar(cm.ScalarMappable(norm=norm, cmap=cmap), ax=ax, location="bottom",
                       shrink=0.8, aspect=30, pad=0.01)
    bar.set_label("water depth (m); land sand", fontsize=6)
    bar.ax.tick_params(labelsize=6)


def in_view(kept, i, bounds):
    """Whether contact i comes into the drawn square during the dive (an
    unused contact slot sits far outside the sea)."""
    n0, n1, e0, e1 = bounds
    north, east = kept["contact_north"][:, i], kept["contact_east"][:, i]
    with np.errstate(invalid="ignore"):
        return bool(np.any((north >= n0) & (north <= n1) & (east >= e0) & (east <= e1)))


def apart(kept, marked, spacing):
    """The active sonar's marks (row, contact) without those closer than
    `spacing` grid units to the last one kept of the same contact: a contact
    pinged again and again as it moves gets a row of rings, not one smear."""
    last, kept_marks = {}, []
    for row, contact in marked:
        at = (float(kept["contact_north"][row, contact - 1]),
              float(kept["contact_east"][row, contact - 1]))
        before = last.get(contact)
        if before is None or np.hypot(at[0] - before[0], at[1] - before[1]) >= spacing:
            last[contact] = at
            kept_marks.append((row, contact))
    return kept_marks


def _end_mark(kind):
    return "x" if kind == "obstacle" else "o"


def draw(ax, fig, trace, floor, colour_by="time"):
    kept = trace.kept
    km = series.finite_span(kept["grid_scale"], (500.0, 500.0))[0] / 1000.0
    bounds = _bounds(kept)
    if floor is not None:
        _relief(ax, fig, floor, bounds, km)
    x, y = kept["east"] * km, kept["north"] * km
    # Each kind's legend entry as its contacts are drawn: a line for those
    # that moved, the mark of where each was at the end.
    moved = {}
    for i in range(kept["contact_north"].shape[1]):
        if not in_view(kept, i, bounds):
            continue
        kind = kinds.kind(float(kept["contact_signature"][0][i]))
        cx, cy = kept["contact_east"][:, i] * km, kept["contact_north"][:, i] * km
        style = dict(color=kinds.COLOURS[kind], lw=0.9)
        track_drawn = bool(np.nanmax(cx) > np.nanmin(cx) or np.nanmax(cy) > np.nanmin(cy))
        if track_drawn:
            ax.plot(cx, cy, **style)
        moved[kind] = moved.get(kind, False) or track_drawn
        ax.plot(cx[-1:], cy[-1:], marker=_end_mark(kind), ms=3, ls="none", clip_on=False, **style)
    for kind, colour in kinds.COLOURS.items():
        if kind in moved:
            ax.plot([], [], color=colour, lw=0.9, ls="-" if moved[kind] else "none",
                    marker=_end_mark(kind), ms=3, label=kind)
    marked = apart(kept, series.event_rows(trace, "detect"), (bounds[1] - bounds[0]) / 40.0)
    n0, n1, e0, e1 = bounds
    marked = [(row, c) for row, c in marked
              if n0 <= kept["contact_north"][row, c - 1] <= n1 and e0 <= kept["contact_east"][row, c - 1] <= e1]
    if marked:
        rows = [row for row, _ in marked]
        which = [contact - 1 for _, contact in marked]
        # Whole rings also at the map's edge.
        ax.plot(kept["contact_east"][rows, which] * km, kept["contact_north"][rows, which] * km,
                ls="none", marker="o", mfc="none", mec="k", ms=6, mew=1.0, clip_on=False,
                label="active sonar mark")
    values = series.mission_time(trace) if colour_by == "time" else kept["depth"]
    points = np.column_stack([x, y]).reshape(-1, 1, 2)
    # A white edge round a black core under the coloured line: readable over
    # light and dark relief, at either end of either colour scale.
    ax.plot(x, y, color="white", lw=3.8, solid_capstyle="round", zorder=2.1)
    ax.plot(x, y, color="black", lw=2.8, solid_capstyle="round", zorder=2.2)
    track = LineCollection(np.concatenate([points[:-1], points[1:]], axis=1),
                           cmap="plasma" if colour_by == "time" else DEPTH_COLOURS, linewidths=1.8,
                           zorder=2.3)
    track.set_array(values[:-1])
    ax.add_collection(track)
    ax.plot(x[:1], y[:1], marker="*", color="white", mec="k", ms=9, ls="none", zorder=2.4, label="start")
    bar = fig.colorbar(track, ax=ax, location="bottom", shrink=0.8, aspect=30, pad=0.01)
    bar.set_label(series.time_label(trace) if colour_by == "time" else "vehicle depth (m)",
                  fontsize=6)
    bar.ax.tick_params(labelsize=6)
    ax.set_xlim(e0 * km, e1 * km)
    ax.set_ylim(n0 * km, n1 * km)
    ax.set_aspect("equal")
    ax.set_xlabel("east (km)", fontsize=7)
    ax.set_ylabel("north (km)", fontsize=7)
    ax.tick_params(labelsize=6)
    to_grid = (lambda v: v / km, lambda v: v * km)
    top = ax.secondary_xaxis("top", functions=to_grid)
    top.set_xlabel("east (grid units)", fontsize=6)
    right = ax.secondary_yaxis("right", functions=to_grid)
    right.set_ylabel("north (grid units)", fontsize=6)
    for side in (top, right):
        side.tick_params(labelsize=6)
    ax.set_title("Track", fontsize=9, loc="left", pad=14)
    ax.legend(fontsize=5, loc="best", framealpha=0.8)
