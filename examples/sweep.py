#!/usr/bin/python3
"""A sweep of the depth-holding autopilot on Dask: its gain x scenarios x seeds.

Each run is one Dask task, a bathysim.Sim in a worker flying
examples/depth_hold.py's autopilot through DiveEnv's task; the results come
back as one pandas table of the task's score and the dive's summary figures,
one row a run in the grid's order. With no --scheduler it starts a
LocalCluster of --workers processes on this machine; with --scheduler
tcp://HOST:8786 it runs on that Dask cluster (every worker needs the bathysim
module importable, and nothing else of this project: the code of this file
and of depth_hold.py travels inside the tasks). A run's row does not depend
on the worker that ran it. On a terminal it counts the dives done; when the
cluster has had no worker for NO_WORKER_WAIT seconds it ends with a message
and status 1.

    PYTHONPATH=build/python /usr/bin/python3 examples/sweep.py [--scheduler ADDRESS] [--workers N] [--out table.csv]
"""
import argparse
import itertools
import os
import sys
import time

import numpy as np
import pandas

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import depth_hold  # noqa: E402  (beside this file; sent to the workers by value)
from bathysim.env import STEP_SECONDS, draw_start  # noqa: E402

# The default grid: 4 x 3 x 2 = 24 dives of up to 12,000 steps.
DEPTH_GAINS = (0.01, 0.02, 0.03, 0.04)
SCENARIOS = ("setup", "sonar", "vents")
SEEDS = (1, 2)
TARGET = 300.0
# How long the sweep waits for a worker when the cluster has none (seconds).
NO_WORKER_WAIT = 30.0

# The columns a dive's summary figures are made of.
SUMMARY_FIELDS = ("depth", "on_bottom", "north", "east", "grid_scale", "battery_charge")


def grid(depth_gains=DEPTH_GAINS, scenarios=SCENARIOS, seeds=SEEDS):
    """The runs, each a dict of its parameters, in the table's order."""
    return [{"scenario": scenario, "depth_gain": gain, "seed": seed}
            for scenario, gain, seed in itertools.product(scenarios, depth_gains, seeds)]


def summary(columns, start):
    """The dive's figures as the dive report's summary names them, from the
    columns of every step of the dive and the state before its first step
    (`start`): the charge used is the battery's, start to end."""
    north = np.concatenate([[start["north"]], columns["north"]]).astype(np.float64)
    east = np.concatenate([[start["east"]], columns["east"]]).astype(np.float64)
    metres = np.hypot(np.diff(north), np.diff(east)) * columns["grid_scale"]
    return {
        "max_depth_m": float(np.max(columns["depth"])),
        "contact_time_s": int(np.count_nonzero(columns["on_bottom"] == 1)) * STEP_SECONDS,
        "distance_m": round(float(np.sum(metres)), 3),
        "charge_used_kC": (float(start["battery_charge"]) - float(columns["battery_charge"][-1])) / 1000.0,
        "charge_left_kC": float(columns["battery_charge"][-1]) / 1000.0,
    }


def run_one(run, target=TARGET):
    """One dive of the grid: its parameters, the task's score and the summary."""
    autopilot = depth_hold.DepthHold(target, depth_gain=run["depth_gain"])
    # The start DiveEnv.reset(seed=run["seed"]) draws on this scenario.
    scenario, drawn = draw_start(np.random.default_rng(run["seed"]), run["scenario"])
    transit = int(drawn["transit_steps"])
    score, columns, start = depth_hold.dive(autopilot, scenario=scenario, transit_steps=transit,
                                           fields=SUMMARY_FIELDS)
    # The summary's charge_used_kC, the whole dive's, stands for the task's:
    # that one counts from the autopilot's first step, once the pods have
    # stopped, and what the pumps and the base load draw in a step is mostly
    # less than the charge, a float near a full battery, can lose (1/16 C).
    return {**run, "transit_steps": transit, **score, **summary(columns, start)}


def table(rows):
    return pandas.DataFrame(rows)


def run_serially(runs):
    return table([run_one(run) for run in runs])


class NoWorkerLeft(Exception):
    """The cluster had no worker for the dives left."""

    def __init__(self, done, total, waited):
        super().__init__(f"no worker left on the cluster for {waited:.0f} s: {done} of {total} dives done")


class ByValue:
    """A task's function that goes to the workers as its code, whatever
    pickler Dask's version chooses for its tasks (older ones used cloudpickle
    for a function registered by value, newer ones pickle the task graph with
    plain pickle, which names the function by its module): pickled, it is
    cloudpickle.loads of its code, and a worker rebuilds it with cloudpickle,
    which comes with Dask. The code of this file and of depth_hold.py goes
    with it, so a worker needs only the bathysim module."""

    def __init__(self, function):
        self.function = function
        self.__name__ = function.__name__  # the tasks' names

    def __call__(self, *args, **kwargs):
        return self.function(*args, **kwargs)

    def __reduce__(self):
        import cloudpickle
        for module in (depth_hold, sys.modules[__name__]):
            if module.__name__ != "__main__":  # __main__ goes by value anyway
                cloudpickle.register_pickle_by_value(module)
        return cloudpickle.loads, (cloudpickle.dumps(self.function),)


def show_progress(done, total):
    """The dives done, on one line of a terminal."""
    if sys.stderr.isatty():
        sys.stderr.write(f"\rdives done: {done} of {total}" + ("\n" if done == total else ""))
        sys.stderr.flush()


def gather(client, futures, progress, no_worker_wait):
    """The futures' results in their order, taken as each finishes (a worker
    lost later loses none of them); NoWorkerLeft once the cluster has had
    no worker for `no_worker_wait` seconds while some are left."""
    results = [None] * len(futures)
    left = dict(enumerate(futures))
    alone_since = None
    progress(0, len(futures))
    while left:
        finished = [i for i, future in left.items() if future.done()]
        for i in finished:
            results[i] = left.pop(i).result()  # a dive's failure is raised here
        if finished:
            progress(len(futures) - len(left), len(futures))
            continue
        if client.nthreads():
            alone_since = None
        elif alone_since is None:
            alone_since = time.monotonic()
        elif time.monotonic() - alone_since >= no_worker_wait:
            raise NoWorkerLeft(len(futures) - len(left), len(futures), no_worker_wait)
        time.sleep(0.1)
    return results


def run_on(client, runs, workers=None, progress=show_progress, no_worker_wait=NO_WORKER_WAIT):
    """The grid as Dask tasks on `client`'s cluster (on `workers` alone, if
    given), gathered in the grid's order; `progress(done, total)` is told
    the dives done."""
    futures = client.map(ByValue(run_one), runs, pure=False, workers=workers)
    try:
        return table(gather(client, futures, progress, no_worker_wait))
    finally:
        client.cancel(futures)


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
    except NoWorkerLeft as error:
        sys.exit(f"sweep: {error}")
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
