"""The dive profile: depth against mission time, the seafloor under the
vehicle, the thermal layers, the fast runs and the marks of the events."""
import numpy as np

from . import series, summary


def seafloor_under(trace, floor):
    kept = trace.kept
    if floor is None:
        return kept["water_depth"]
    return floor.depth_at(kept["north"], kept["east"])


def draw(ax, trace, floor):
    kept = trace.kept
    t = series.minutes(kept)
    depth = kept["depth"]
    bottom = seafloor_under(trace, floor).astype(np.float64)
    deepest = float(np.nanmax(depth))
    lowest = max(deepest * 1.15 + 20.0, min(float(np.nanmax(bottom)) * 1.05, deepest * 2.5 + 100.0))
    ax.fill_between(t, bottom, lowest * 1.5, color="#8c6d46", alpha=0.85, lw=0,
                    label="seafloor under the vehicle")
    ax.plot(t, bottom, color="#5a4128", lw=0.6)
    for name, label in (("layer1_depth", "thermal layers"), ("layer2_depth", None)):
        ax.axhline(float(kept[name][0]), color="tab:cyan", ls="--", lw=0.8, label=label)
    for i, (start, end) in enumerate(summary.fast_spans(trace)):
        ax.axvspan(start / 60.0, end / 60.0, color="gold", alpha=0.3, lw=0,
                   label="fast run" if i == 0 else None)
    ax.plot(t, depth, color="navy", lw=1.0, label="depth")
    marks = (("hard_contact", "v", "red", "hard contact with the bottom"),
             ("leak", "X", "darkorange", "new leak"),
             ("save", "s", "green", "save"),
             ("surface", "^", "tab:blue", "surface"))
    for kind, marker, colour, label in marks:
        rows = [row for row, _ in series.event_rows(trace, kind)]
        if rows:
            ax.plot(t[rows], depth[rows], ls="none", marker=marker, color=colour, ms=5,
                    label=label, zorder=5)
    at = int(np.nanargmax(depth))
    ax.annotate(f"{deepest:.0f} m", (t[at], deepest), xytext=(4, -10),
                textcoords="offset points", fontsize=7, color="navy")
    ax.set_ylim(lowest, min(-5.0, float(np.nanmin(depth)) - 5.0))
    if float(np.nanmin(bottom)) > lowest:
        ax.text(0.99, 0.03, f"seafloor below the panel, {np.nanmin(bottom):.0f} m and deeper",
                transform=ax.transAxes, ha="right", va="bottom", fontsize=6, color="#5a4128")
    ax.set_xlim(t[0], t[-1] if t[-1] > t[0] else t[0] + 1)
    ax.set_xlabel("mission time (min)", fontsize=7)
    ax.set_ylabel("depth (m)", fontsize=7)
    ax.tick_params(labelsize=6)
    ax.set_title("Dive profile", fontsize=9, loc="left", pad=9)
    ax.legend(fontsize=6, loc="lower right", bbox_to_anchor=(1.0, 1.0), ncol=4, frameon=False,
              borderaxespad=0.1, columnspacing=1.2)
