#!/usr/bin/python3
"""A depth-holding autopilot on the keys, the loop closed through bathysim.

It runs the side pods full ahead for a minute to leave the shallows of the
default sea, stops them, and holds TARGET metres with the two trim tanks
alone: a cascade of a depth loop (the dive rate wanted), a dive-rate loop
(the tank fill wanted) and a fill loop (the pump rates, one key a notch).
It plays the task of bathysim.env.DiveEnv and prints its score.

    PYTHONPATH=build/python /usr/bin/python3 examples/depth_hold.py [--target 300]
"""
import argparse
import math

import numpy as np

import bathysim
from bathysim.env import TRACKED, DiveTask

# Fill above the neutral fill (both tanks, mL) that sinks at 2.6 m/s; the
# drag grows as the square of the rate.
FULL_FLOOD = 2 * 64000.0
FULL_FLOOD_RATE = 2.6
# Pump rates of one tank by notch (mL a step), and the keys of each notch.
NOTCH_RATE = {0: 0.0, 1: 10.0, 2: 100.0, 3: 1000.0}
TANKS = (("fore_trim", "fore_pump", "1", "5"), ("aft_trim", "aft_pump", "2", "6"))


class DepthHold:
    """The autopilot's gains and its one decision a second."""

    def __init__(self, target, depth_gain=0.02, rate_gain=8000.0, max_rate=1.2, fill_time=20.0):
        self.target = target
        self.depth_gain = depth_gain  # (m/s) per metre off
        self.rate_gain = rate_gain    # mL per (m/s) off the rate wanted
        self.max_rate = max_rate      # m/s, either way
        self.fill_time = fill_time    # steps to close a fill error

    def keys(self, state):
        """The keys to press now, from the live state."""
        off = self.target - state["depth"]
        wanted_rate = max(-self.max_rate, min(self.max_rate, self.depth_gain * off))
        wanted_fill = math.copysign(FULL_FLOOD * (wanted_rate / FULL_FLOOD_RATE) ** 2, wanted_rate)
        wanted_fill += self.rate_gain * (wanted_rate - state["dive_rate"])
        neutral = state["neutral_trim"]
        pressed = []
        for fill_field, pump_field, pump_out, flood in TANKS:
            error = neutral + wanted_fill / 2 - state[fill_field]
            speed = abs(error) / self.fill_time
            notch = max([n for n, rate in NOTCH_RATE.items() if rate <= speed] or [0])
            wanted = -notch if error > 0 else notch  # flooding is a negative rate
            now = state[pump_field]
            pressed += [pump_out] * max(0, wanted - now) + [flood] * max(0, now - wanted)
        return pressed


def dive(autopilot, scenario=None, transit_steps=240, decide_every=4, data_dir=None, fields=(), trace=None):
    """One dive to the task's end, as DiveEnv runs it: (the task's score,
    the columns of `fields` of every step of the dive, the transit with the
    pods ahead included, their values before its first step). The task is
    scored from the autopilot's first step on; `trace` names a trace file
    of the dive to write."""
    task = DiveTask(target=autopilot.target)
    tracked = list(dict.fromkeys(list(TRACKED) + list(fields)))
    with bathysim.Sim(scenario=scenario, data_dir=data_dir, trace=trace) as sim:
        start = {name: sim.state[name] for name in fields}
        sim.press("Enter")
        chunks = [sim.run(transit_steps, tracked)]
        sim.press("Backspace")
        task.start(sim.state, sim.steps)
        while not task.over:
            for key in autopilot.keys(sim.state):
                sim.press(key)
            columns = sim.run(decide_every, tracked)
            task.update(columns)
            chunks.append(columns)
            if len(columns["depth"]) < decide_every:
                break
    columns = {name: np.concatenate([chunk[name] for chunk in chunks]) for name in fields}
    return task.score(), columns, start


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--target", type=float, default=300.0, help="depth to hold, m (default 300)")
    parser.add_argument("--scenario", default=None, help="scenario (default: the default sea)")
    args = parser.parse_args()
    score, _, _ = dive(DepthHold(args.target), scenario=args.scenario)
    for name, value in score.items():
        print(f"{name:>20}: {value}")


if __name__ == "__main__":
    main()
