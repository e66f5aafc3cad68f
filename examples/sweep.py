#!/usr/bin/python3
"""A sweep of the depth-holding autopilot on Dask: its gain x scenarios x seeds.

Each run is one Dask task, a bathysim.Sim in a worker flying
examples/depth_hold.py's autopilot through DiveEnv's task; the results come
back as one pandas table of the task's score and the dive's summary figures,
one row a run in the grid's order. With no --scheduler it starts a
LocalCluster of --workers processes on this machine; with --scheduler
tcp://HOST:8786 it runs on that Dask cluster (every worker needs the bathysim
module importable). A run's row does not depend on the worker that ran it.

    PYTHONPATH=build/python /usr/bin/python3 examples/sweep.py [--scheduler ADDRESS] [--workers N] [--out table.csv]
"""
import argparse
import itertools
import os
import sys

import numpy as np
import pandas

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import depth_hold  # noqa: E402  (beside this file; sent to the workers by value)
from bathysim.env import STEP_SECONDS, TRANSIT_STEPS, transit_extra  # noqa: E402

# The default grid: 4 x 3 x 2 = 24 dives of up to 12,000 steps.
DEPTH_GAINS = (0.01, 0.02, 0.03, 0.04)
SCENARIOS = ("setup", "sonar", "vents")
SEEDS = (1, 2)
TARGET = 300.0

# The columns a dive's summary figures are made of.
SUMMARY_FIELDS = ("depth", "on_bottom", "north", "east", "grid_scale", "battery_charge")


def grid(depth_gains=DEPTH_GAINS, scenarios=SCENARIOS, seeds=SEEDS):
    """The runs, each a dict of its parameters, in the table's order."""
    return [{"scenario": scenario, "depth_gain": gain, "seed": seed}
            for scenario, gain, seed in itertools.product(scenarios, depth_gains, seeds)]


def summary(columns, start):
    """The dive's figures as the dive report's summary names them, from the
    autopilot's first step on; `start` holds the state before that step."""
    north = np.concatenate([[start["north"]], columns["north"]]).astype(np.float64)
    east = np.concatenate([[start["east"]], columns["east"]]).astype(np.float64)
    metres = np.hypot(np.diff(north), np.diff(east)) * columns["grid_scale"]
    return {
        "max_depth_m": float(np.max(columns["depth"])),
        "bottom_time_s": int(np.count_nonzero(columns["on_bottom"] == 1)) * STEP_SECONDS,
        "distance_m": round(float(np.sum(metres)), 3),
        "charge_left_kC": float(columns["battery_charge"][-1]) / 1000.0,
    }


def run_one(run, target=TARGET):
    """One dive of the grid: its parameters, the task's score and the summary."""
    autopilot = depth_hold.DepthHold(target, depth_gain=run["depth_gain"])
    transit = TRANSIT_STEPS + transit_extra(np.random.default_rng(run["seed"]))
    score, columns, start = depth_hold.dive(autopilot, scenario=run["scenario"],
                                           transit_steps=transit, fields=SUMMARY_FIELDS)
    return {**run, "transit_steps": transit, **score, **summary(columns, start)}


def table(rows):
    return pandas.DataFrame(rows)


def run_serially(runs):
    return table([run_one(run) for run in runs])


def send_by_value():
    """The workers get this file and depth_hold.py inside the tasks: they need
    only the bathysim module installed."""
    import cloudpickle
    for module in (depth_hold, sys.modules[__name__]):
        if module.__name__ != "__main__":  # __main__ goes by value anyway
            cloudpickle.register_pickle_by_value(module)


def run_on(client, runs, workers=None):
    """The grid as Dask tasks on `client`'s cluster (on `workers` alone, if
    given), gathered in the grid's order."""
    send_by_value()
    futures = client.map(run_one, runs, pure=False, workers=workers)
    return table(client.gather(futures))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--scheduler", help="address of a Dask scheduler (default: a LocalCluster here)")
    parser.add_argument("--workers", type=int, default=2, help="LocalCluster workers (default 2)")
    parser.add_argument("--out", help="write the table as CSV to this file")
    args = parser.parse_args()

    import dask.distributed

    if args.scheduler:
        client = dask.distributed.Client(args.scheduler)
        cluster = None
    else:
        cluster = dask.distributed.LocalCluster(n_workers=args.workers, threads_per_worker=1,
                                                processes=True, dashboard_address=None)
        client = dask.distributed.Client(cluster)
    try:
        result = run_on(client, grid())
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    with pandas.option_context("display.width", 200, "display.max_columns", 30):
        print(result.to_string(index=False))
    if args.out:
        result.to_csv(args.out, index=False)
        print(f"wrote {args.out}")


if __name__ == "__main__":
    main()
