"""Motion (speeds, dive rate, pitch, heading, and the pods, planes and rudder
as thin step lines) and energy (charge, voltage, current, battery
temperature) against mission time."""
import numpy as np

from . import series


def at_least(ax, values, span):
    """A quantity that hardly changes on an axis `span` tall around it, not
    blown up to its last decimals."""
    low, high = series.finite_span(np.concatenate([np.ravel(v) for v in values]), (0.0, 0.0))
    if high - low < span:
        ax.set_ylim((low + high) / 2 - span / 2, (low + high) / 2 + span / 2)


def _pair(ax, t, left, right, left_label, right_label, step=False, spans=None):
    plot = (lambda a, x, y, **kw: a.step(x, y, where="post", **kw)) if step else \
        (lambda a, x, y, **kw: a.plot(x, y, **kw))
    for values, label, colour, *style in left:
        plot(ax, t, values, label=label, color=colour, lw=0.6 if step else 0.9,
             ls=style[0] if style else "-")
    ax.set_ylabel(left_label, fontsize=7)
    twin = ax.twinx()
    for values, label, colour, *style in right:
        plot(twin, t, values, label=label, color=colour, lw=0.6 if step else 0.9,
             ls=style[0] if style else ("--" if not step else "-"))
    twin.set_ylabel(right_label, fontsize=7)
    if spans:
        at_least(ax, [v[0] for v in left], spans[0])
        at_least(twin, [v[0] for v in right], spans[1])
    for a in (ax, twin):
        a.tick_params(labelsize=6)
        a.ticklabel_format(axis="y", useOffset=False)
    legend_above(ax, twin)
    return twin


def legend_above(ax, twin, **style):
    """One legend line for both axes, above the plot, where it hides no line."""
    handles, labels = ax.get_legend_handles_labels()
    more, more_labels = twin.get_legend_handles_labels()
    ax.legend(handles + more, labels + more_labels, fontsize=5, loc="lower right",
              bbox_to_anchor=(1.0, 1.0), ncol=min(3, len(labels + more_labels)), frameon=False,
              borderaxespad=0.1, handlelength=1.5, columnspacing=1.0, **style)


def draw_motion(axes, trace):
    kept = trace.kept
    t = series.mission_time(trace)
    speed, attitude, controls = axes
    _pair(speed, t, [(kept["speed"], "speed", "tab:blue"),
                     (kept["horizontal_speed"], "horizontal speed", "tab:cyan")],
          [(kept["dive_rate"], "dive rate", "tab:red")], "speed (m/s)", "dive rate (m/s)",
          spans=(1.0, 1.0))
    speed.set_title("Motion", fontsize=9, loc="left", pad=9)
    twin = attitude.twinx()
    attitude.plot(t, series.degrees(kept["pitch"]), color="tab:green", lw=0.9, label="pitch")
    twin.plot(t, np.degrees(kept["heading"]) % 360.0, ls="none", marker=".", ms=1,
              color="tab:purple", label="heading")
    attitude.set_ylabel("pitch (°)", fontsize=7)
    twin.set_ylabel("heading (°)", fontsize=7)
    at_least(attitude, [series.degrees(kept["pitch"])], 2.0)  # a level dive: a degree either side
    twin.set_ylim(-12, 372)  # a heading of north stays in sight, off the frame
    twin.set_yticks([0, 90, 180, 270, 360])
    for a in (attitude, twin):
        a.tick_params(labelsize=6)
    legend_above(attitude, twin, markerscale=5)
    pods = [(series.pod_percent(kept, "left_pod", series.FULL_SIDE_POD), "left pod",
             "tab:blue"),
            (series.pod_percent(kept, "centre_pod", series.FULL_CENTRE_POD), "centre pod",
             "tab:gray"),
            (series.pod_percent(kept, "right_pod", series.FULL_SIDE_POD), "right pod",
             "tab:cyan", (0, (3, 2)))]  # dashed: beside the left pod at the same power
    angles = [(series.degrees(kept["bow_plane_angle"]), "bow plane", "tab:red"),
              (series.degrees(kept["stern_plane_angle"]), "stern plane", "tab:orange",
               (0, (3, 2))),
              (series.degrees(kept["rudder_angle"]), "rudder", "tab:green")]
    twin = _pair(controls, t, pods, angles, "pods (%)", "planes, rudder (°)", step=True)
    controls.set_ylim(-108, 108)  # zero level with the angles' zero
    controls.set_yticks([-100, -50, 0, 50, 100])
    largest = max(float(np.nanmax(np.abs(a[0]), initial=0.0)) for a in angles)
    twin.set_ylim(-max(5.0, largest * 1.15), max(5.0, largest * 1.15))
    controls.set_xlabel(series.time_label(trace), fontsize=7)
    for a in axes[:-1]:
        a.tick_params(labelbottom=False)


def draw_energy(axes, trace):
    kept = trace.kept
    t = series.mission_time(trace)
    charge, load = axes
    _pair(charge, t, [(kept["battery_charge"] / 1000.0, "charge", "tab:blue")],
          [(kept["battery_voltage"], "voltage", "tab:red")], "charge (kC)", "voltage (V)",
          spans=(10.0, 1.0))
    charge.set_title("Energy", fontsize=9, loc="left", pad=9)
    _pair(load, t, [(kept["battery_current"], "current", "tab:green")],
          [(kept["battery_temperature"], "battery temperature", "tab:orange")],
          "current (A)", "temperature (°C)", spans=(10.0, 1.0))
    # The current from 0, so that a change of a tenth of an ampere reads as
    # the small change it is.
    low, high = series.finite_span(kept["battery_current"], (0.0, 0.0))
    low, high = min(0.0, low), max(0.0, high)
    pad = 0.05 * (high - low) if high > low else 1.0
    load.set_ylim(low - pad if low < 0 else 0.0, high + pad)
    load.set_xlabel(series.time_label(trace), fontsize=7)
    charge.tick_params(labelbottom=False)
