"""The dive profile: depth against mission time, the seafloor under the
vehicle, the thermal layers, the fast runs and the marks of the events."""
import numpy as np

from . import series, summary


def seafloor_under(trace, floor):
    kept = trace.kept
    if floor is None:
        return kept["water_depth"]
    return floor.depth_at(kept["north"], kept["east"])


def spread(t, rows, spacing):
    """The rows (in time order) without those less than `spacing` after the
    last one kept."""
    kept_rows, last = [], None
    for row in rows:
        if last is None or t[row] - last >= spacing:
            kept_rows.append(row)
            last = t[row]
    return kept_rows


def draw(ax, trace, floor):
    kept = trace.kept
    t = series.mission_time(trace)
    depth = kept["depth"]
    bottom = seafloor_under(trace, floor).astype(np.float64)
    shallowest, deepest = series.finite_span(depth, (0.0, 0.0))
    # Down to the seafloor under the whole track, so that none of it runs off
    # the panel; deeper than the dive when the floor is far below.
    lowest = max(deepest * 1.15 + 20.0, series.finite_span(bottom, (0.0, 0.0))[1] * 1.04)
    ax.fill_between(t, bottom, lowest * 1.5, color="#8c6d46", lw=0, zorder=1,
                    label="seafloor under the vehicle")
    ax.plot(t, bottom, color="#5a4128", lw=0.6)
    for name, label in (("layer1_depth", "thermal layers"), ("layer2_depth", None)):
        ax.axhline(float(kept[name][0]), color="tab:cyan", ls="--", lw=0.8, label=label)
    for i, (start, end) in enumerate(summary.fast_spans(trace)):
        ax.axvspan(start / trace.time_unit_s, end / trace.time_unit_s, color="gold", alpha=0.3,
                   lw=0, zorder=0,
                   label="fast run" if i == 0 else None)
    ax.plot(t, depth, color="navy", lw=1.0, label="depth")
    marks = (("hard_contact", "v", "red", "hard contact with the bottom"),
             ("leak", "X", "darkorange", "new leak"),
             ("save", "s", "green", "save"),
             ("surface", "^", "tab:blue", "surface"))
    start, end = series.finite_span(t, (0.0, 1.0))
    for kind, marker, colour, label in marks:
        rows = [row for row, _ in series.event_rows(trace, kind)]
        if kind == "hard_contact":  # a scrape along the bottom: a row of marks, not a bar
            rows = spread(t, rows, (end - start) / 60.0)
        if rows:
            ax.plot(t[rows], depth[rows], ls="none", marker=marker, color=colour, ms=5,
                    label=label, zorder=5)
    if np.isfinite(depth).any():
        at = int(np.nanargmax(depth))
        late = t[at] > np.nanmin(t) + 0.7 * (np.nanmax(t) - np.nanmin(t))
        ax.annotate(f"{deepest:.0f} m", (t[at], deepest), xytext=(-4 if late else 4, -10),
                    textcoords="offset points", fontsize=7, color="navy",
                    ha="right" if late else "left")
    # A little sky above the surface, so that a dive at 0 m is not hidden
    # under the frame.
    ax.set_ylim(lowest, min(-5.0, shallowest - 0.03 * lowest))
    ax.set_xlim(start, end if end > start else start + 1)
    ax.set_xlabel(series.time_label(trace), fontsize=7)
    ax.set_ylabel("depth (m)", fontsize=7)
    ax.tick_params(labelsize=6)
    ax.set_title("Dive profile", fontsize=9, loc="left", pad=9)
    ax.legend(fontsize=6, loc="lower right", bbox_to_anchor=(1.0, 1.0), ncol=4, frameon=False,
              borderaxespad=0.1, columnspacing=1.2)
