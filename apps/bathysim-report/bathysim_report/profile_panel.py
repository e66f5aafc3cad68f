"""The dive profile: depth against mission time (from 0), the seafloor under
the vehicle, the thermal layers (dashed over the depth line, so that
neither hides the other), the fast runs and the marks of the events (those
close together drawn once with their number, leaks above the line and
hard contacts below it)."""
import numpy as np
from matplotlib import transforms

from . import series, summary


def seafloor_under(trace, floor):
    kept = trace.kept
    if floor is None:
        return kept["water_depth"]
    return floor.depth_at(kept["north"], kept["east"])


def spread(t, rows, spacing):
    """The rows (in time order) without those less than `spacing` after the
    last one kept."""
    return [row for row, _ in gathered(t, rows, spacing)]


def gathered(t, rows, spacing):
    """(row, how many) of the rows in time order: each row kept stands for
    itself and those less than `spacing` after it."""
    groups = []
    for row in rows:
        if groups and t[row] - t[groups[-1][0]] < spacing:
            groups[-1][1] += 1
        else:
            groups.append([row, 1])
    return [(row, count) for row, count in groups]


def draw(ax, trace, floor):
    kept = trace.kept
    t = series.mission_time(trace)
    depth = kept["depth"]
    bottom = seafloor_under(trace, floor).astype(np.float64)
    shallowest, deepest = series.finite_span(depth, (0.0, 0.0))
    # Down to the seafloor under the whole track, so that none of it runs off
    # the panel; deeper than the dive when the floor is near. A floor far
    # below the whole dive is said in words instead, so that the dive and
    # the layers keep the panel's height.
    floor_top, floor_bottom = series.finite_span(bottom, (0.0, 0.0))
    dive_room = deepest * 1.15 + 20.0
    floor_far = floor_top > 2.0 * dive_room
    lowest = dive_room if floor_far else max(dive_room, floor_bottom * 1.04)
    ax.fill_between(t, bottom, lowest * 1.5, color="#8c6d46", lw=0, zorder=1,
                    label="seafloor under the vehicle")
    ax.plot(t, bottom, color="#5a4128", lw=0.6)
    for name, label in (("layer1_depth", "thermal layers"), ("layer2_depth", None)):
        layer = float(kept[name][0])
        ax.axhline(layer, color="tab:cyan", ls=(0, (4, 3)), lw=0.9, label=label, zorder=4)
        if layer < lowest:
            ax.annotate(f"layer {layer:.0f} m", (1.0, layer), xycoords=("axes fraction", "data"),
                        xytext=(-2, 2), textcoords="offset points", ha="right", va="bottom",
                        fontsize=5, color="teal")
    if floor_far:
        ax.text(0.01, 0.03, f"seafloor {floor_top:.0f} to {floor_bottom:.0f} m, far below the dive",
                transform=ax.transAxes, fontsize=6, color="#5a4128")
    for i, (start, end) in enumerate(summary.fast_spans(trace)):
        ax.axvspan(start / trace.time_unit_s, end / trace.time_unit_s, color="gold", alpha=0.3,
                   lw=0, zorder=0,
                   label="fast run" if i == 0 else None)
    ax.plot(t, depth, color="navy", lw=1.0, label="depth")
    # Marks beside the line, leaks above and hard contacts below it, so that
    # neither hides the other; those closer than a 60th of the dive drawn
    # once, their number beside them.
    fig = ax.get_figure()
    marks = (("hard_contact", "v", "red", "hard contact with the bottom", -7),
             ("leak", "X", "darkorange", "new leak", 7),
             ("save", "s", "green", "save", 0),
             ("surface", "^", "tab:blue", "surface", 0))
    start, end = series.finite_span(t, (0.0, 1.0))
    for kind, marker, colour, label, lift in marks:
        rows = sorted({row for row, _ in series.event_rows(trace, kind)}, key=lambda r: t[r])
        groups = gathered(t, rows, (end - start) / 60.0)
        if not groups:
            continue
        at = transforms.offset_copy(ax.transData, fig=fig, y=lift, units="points")
        drawn = [row for row, _ in groups]
        ax.plot(t[drawn], depth[drawn], ls="none", marker=marker, color=colour, ms=5,
                label=label, zorder=5, transform=at)
        if kind == "leak":
            for row, count in groups:
                if count > 1:
                    ax.annotate(f"{count}", (t[row], depth[row]), xytext=(5, lift + 3),
                                textcoords="offset points", fontsize=5, color=colour, zorder=5)
    if np.isfinite(depth).any():
        at = int(np.nanargmax(depth))
        late = t[at] > np.nanmin(t) + 0.7 * (np.nanmax(t) - np.nanmin(t))
        # Above the line and clear of the leak marks there, the hard
        # contacts' marks being under it.
        ax.annotate(f"{deepest:.0f} m", (t[at], deepest), xytext=(-12 if late else 12, 5),
                    textcoords="offset points", fontsize=7, color="navy",
                    ha="right" if late else "left", va="bottom")
    # A little sky above the surface, so that a dive at 0 m is not hidden
    # under the frame.
    ax.set_ylim(lowest, min(-5.0, shallowest - 0.03 * lowest))
    # From 0 when the dive starts at the beginning of the mission.
    if start <= 0.05 * (end - start):
        start = 0.0
    ax.set_xlim(start, end if end > start else start + 1)
    ax.set_xlabel(series.time_label(trace), fontsize=7)
    ax.set_ylabel("depth (m)", fontsize=7)
    ax.tick_params(labelsize=6)
    ax.set_title("Dive profile", fontsize=9, loc="left", pad=9)
    ax.legend(fontsize=6, loc="lower right", bbox_to_anchor=(1.0, 1.0), ncol=4, frameon=False,
              borderaxespad=0.1, columnspacing=1.2)
