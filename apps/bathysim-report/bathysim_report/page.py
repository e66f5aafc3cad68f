"""The one page of the report: its panels laid out and written as PNG, SVG
or PDF (A4 landscape)."""
import io
import sys
import warnings

import matplotlib

matplotlib.use("Agg")
from matplotlib import pyplot  # noqa: E402

from . import (motion_panel, profile_panel, series, sonar_panel, summary,  # noqa: E402
               track_panel)

A4_LANDSCAPE_IN = (11.69, 8.27)
PNG_DPI = 150


def make(trace, floor, figures, title, colour_by="time", warn=sys.stderr):
    drawn = series.with_gaps(trace)
    if drawn.beyond:
        warn.write(f"bathysim-report: warning: {', '.join(drawn.beyond)} beyond {series.DRAWABLE:g}, "
                   "more than a page can draw: drawn as gaps\n")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)  # all-NaN stretches are gaps
        return _make(drawn, floor, figures, title, colour_by)


def _make(trace, floor, figures, title, colour_by):
    fig = pyplot.figure(figsize=A4_LANDSCAPE_IN, layout="constrained")
    grid = fig.add_gridspec(3, 3, width_ratios=[1.3, 1, 1], height_ratios=[1, 1, 1])
    profile = fig.add_subplot(grid[0, 0:2], gid="profile")
    profile_panel.draw(profile, trace, floor)
    text = fig.add_subplot(grid[0, 2], gid="summary")
    text.axis("off")
    text.set_title("Summary", fontsize=9, loc="left")
    text.text(0.0, 1.0, summary.text(figures), family="monospace", fontsize=6.3, va="top",
              transform=text.transAxes)
    track = fig.add_subplot(grid[1:3, 0], gid="track")
    track_panel.draw(track, fig, trace, floor, colour_by)
    motion = grid[1:3, 1].subgridspec(3, 1)
    motion_axes = [fig.add_subplot(motion[i], gid="motion" if i == 0 else f"motion-{i}")
                   for i in range(3)]
    for a in motion_axes[1:]:
        a.sharex(motion_axes[0])
    motion_panel.draw_motion(motion_axes, trace)
    energy = grid[1, 2].subgridspec(2, 1)
    energy_axes = [fig.add_subplot(energy[i], gid="energy" if i == 0 else f"energy-{i}")
                   for i in range(2)]
    energy_axes[1].sharex(energy_axes[0])
    motion_panel.draw_energy(energy_axes, trace)
    sonar = fig.add_subplot(grid[2, 2], gid="sonar")
    sonar_panel.draw(sonar, fig, trace)
    fig.suptitle(title, fontsize=11)
    return fig


def render(fig, name):
    """The page as the bytes of the format `name` ends in (drawn in memory:
    the file is written in one go by the caller)."""
    lower = name.lower()
    buffer = io.BytesIO()
    try:
        if lower.endswith(".png"):
            fig.savefig(buffer, format="png", dpi=PNG_DPI)
        elif lower.endswith(".svg"):
            fig.savefig(buffer, format="svg")
        else:
            fig.savefig(buffer, format="pdf")
    finally:
        pyplot.close(fig)
    return buffer.getvalue()
