#!/usr/bin/python3
"""The sweep's scaling on Dask: 64 runs of 20,000 steps (the four shipped
scenarios, side pods full ahead, all sensors on, each run's summary figures
as examples/sweep.py makes them) on a LocalCluster of 1 worker and of 8,
best of three each, the cluster started (and the module imported in every
worker) before the clock starts. Prints the machine's core count and load.

    PYTHONPATH=build/python /usr/bin/python3 bench/sweep_scaling.py [runs] [steps]
"""
import os
import sys
import time

import dask.distributed

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "examples"))
import sweep  # noqa: E402

SCENARIOS = ("setup", "sonar", "vents", "trench")
ALL_ON = ["f", "s", "a"] + ["]"] * 100 + ["o", "Enter"]


def one_run(index, steps):
    import bathysim
    with bathysim.Sim(scenario=SCENARIOS[index % len(SCENARIOS)]) as sim:
        for key in ALL_ON:
            sim.press(key)
        start = {name: sim.state[name] for name in sweep.SUMMARY_FIELDS}
        columns = sim.run(steps, list(sweep.SUMMARY_FIELDS))
        return {"run": index, **sweep.summary(columns, start)}


def timed(workers, runs, steps):
    with dask.distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                       dashboard_address=None) as cluster, \
            dask.distributed.Client(cluster) as client:
        client.run(lambda: __import__("bathysim"))
        best, rows = float("inf"), None
        for _ in range(3):
            start = time.perf_counter()
            rows = client.gather(client.map(one_run, range(runs), [steps] * runs, pure=False))
            best = min(best, time.perf_counter() - start)
        return best, rows


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 64
    steps = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
    one, rows_one = timed(1, runs, steps)
    eight, rows_eight = timed(8, runs, steps)
    assert rows_one == rows_eight, "a run's figures depend on its worker"
    print(f"{runs} runs of {steps} steps; nproc {os.cpu_count()}, load {os.getloadavg()[0]:.1f} (1 min)")
    print(f"  1 worker:  {one:6.2f} s ({runs * steps / one:10,.0f} steps/s)")
    print(f"  8 workers: {eight:6.2f} s ({runs * steps / eight:10,.0f} steps/s), {one / eight:.2f} times faster")


if __name__ == "__main__":
    main()
