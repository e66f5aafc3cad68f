"""The passive sonar over the whole dive: the loudest received level at each
bearing in each time row, newest on top as on the waterfall, with the
bearing of the selected contact marked."""
import matplotlib
import numpy as np

from . import digest, series, sound


def draw(ax, fig, trace):
    picture = np.ma.masked_invalid(np.where(np.isfinite(trace.sonar), trace.sonar, np.nan))
    first = float(digest.mission_seconds(trace.first)[0]) - 0.25
    if not np.isfinite(first):
        first = series.finite_span(digest.mission_seconds(trace.kept), (0.0, 0.0))[0]
    rows = len(trace.sonar)
    t0 = first / trace.time_unit_s
    t1 = (first + rows * trace.sonar_bin_steps * 0.25) / trace.time_unit_s
    cmap = matplotlib.colormaps["inferno"].copy()
    cmap.set_bad("#101018")
    image = ax.imshow(picture, origin="lower", aspect="auto", cmap=cmap, vmin=sound.HEARD_DB,
                      vmax=15.0, extent=(0, 360, t0, t1), interpolation="nearest")
    kept = trace.kept
    selected = kept["selected_contact"].astype(np.int64)
    rows_sel = np.flatnonzero(selected > 0)
    if rows_sel.size:
        which = selected[rows_sel] - 1
        ax.plot(kept["bearing"][rows_sel, which], series.mission_time(trace)[rows_sel], ls="none",
                marker="|", ms=3, color="cyan", label="selected contact")
        ax.legend(fontsize=5, loc="upper right")
    bar = fig.colorbar(image, ax=ax, fraction=0.04, pad=0.02)
    bar.set_label("received level (dB)", fontsize=6)
    bar.ax.tick_params(labelsize=6)
    ax.set_xlim(0, 360)
    ax.set_xticks(range(0, 361, 45))
    ax.set_xlabel("true bearing (°)", fontsize=7)
    ax.set_ylabel(series.time_label(trace), fontsize=7)
    ax.tick_params(labelsize=6)
    ax.set_title("Passive sonar", fontsize=9, loc="left")
    if not np.isfinite(trace.sonar).any():
        ax.text(180, (t0 + t1) / 2, "nothing heard (passive sonar off or silent sea)",
                ha="center", va="center", color="white", fontsize=7)
