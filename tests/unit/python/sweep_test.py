"""examples/sweep.py: each dive starts as DiveEnv's episode of its seed; a
small grid on a 2-worker LocalCluster gives the same table as run serially,
on either worker alone and spread over both, on workers without the
examples; a cluster left without workers ends the sweep; the README's
scheduler, workers and sweep run as printed; its summary figures are the
dive report's, and a row's are its whole dive's. Run as module_test.py is;
BATHYSIM_SOURCE_DIR finds the examples, BATHYSIM_REPORT the report.
"""
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import unittest

import dask.distributed
import numpy as np
import pandas.testing

SOURCE = os.environ.get("BATHYSIM_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", "..", ".."))
EXAMPLES = os.path.join(SOURCE, "examples")
sys.path.insert(0, EXAMPLES)
import sweep  # noqa: E402
from bathysim.env import DiveEnv  # noqa: E402

REPORT = os.environ.get("BATHYSIM_REPORT", "bathysim-report")
RUNS = sweep.grid(depth_gains=(0.02, 0.04), scenarios=("setup", "sonar"), seeds=(1, 2))


class SweepOnDask(unittest.TestCase):
    def test_two_workers_give_the_serial_table(self):
        serial = sweep.run_serially(RUNS)
        self.assertEqual(len(serial), len(RUNS))
        self.assertGreater(serial["held"].sum(), 0)
        # Each dive starts where DiveEnv.reset(seed) starts on its scenario.
        for run, transit in zip(RUNS, serial["transit_steps"]):
            _, info = DiveEnv(scenario=run["scenario"]).reset(seed=run["seed"])
            self.assertEqual(info["start"]["transit_steps"], transit, run)
        with dask.distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                           dashboard_address=None) as cluster, \
                dask.distributed.Client(cluster) as client:
            workers = sorted(client.scheduler_info()["workers"])
            self.assertEqual(len(workers), 2)
            # workers as a real cluster's, with the module and without the examples
            client.run(lambda: sys.path.remove(EXAMPLES))
            pandas.testing.assert_frame_equal(sweep.run_on(client, RUNS), serial, check_exact=True)
            # the tasks carried the examples' code: no worker imported it
            self.assertFalse(any(client.run(lambda: "sweep" in sys.modules or "depth_hold" in sys.modules).values()))
            for worker in workers:
                pandas.testing.assert_frame_equal(sweep.run_on(client, RUNS, workers=[worker]), serial,
                                                  check_exact=True)

    def test_a_cluster_left_without_workers_ends_the_sweep(self):
        told = []
        with dask.distributed.LocalCluster(n_workers=1, threads_per_worker=1, processes=True,
                                           dashboard_address=None) as cluster, \
                dask.distributed.Client(cluster) as client:
            def progress(done, total):
                told.append((done, total))
                if done >= 1 and cluster.workers:
                    cluster.scale(0)  # the only worker lost once a dive is done
            with self.assertRaises(sweep.NoWorkerLeft) as caught:
                sweep.run_on(client, RUNS, progress=progress, no_worker_wait=1.0)
        self.assertEqual(told[0], (0, len(RUNS)))
        done = told[-1][0]
        self.assertTrue(1 <= done < len(RUNS), told)
        self.assertEqual(str(caught.exception),
                         f"no worker left on the cluster for 1 s: {done} of {len(RUNS)} dives done")

    def test_the_readmes_cluster_runs_the_sweep(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            lines = [line.strip() for line in f]
        scheduler, worker, sweep_line = (next(line for line in lines if line.startswith(start))
                                         for start in ("dask scheduler ", "PYTHONPATH=build/python dask worker ",
                                                       "PYTHONPATH=build/python /usr/bin/python3 examples/sweep.py"))
        with socket.socket() as free:
            free.bind(("127.0.0.1", 0))
            port = free.getsockname()[1]

        def here(line):  # this machine, a free port, the module of this build
            return (line.split("#")[0].replace("HOST", "127.0.0.1").replace("8786", str(port))
                    .replace("PYTHONPATH=build/python", "PYTHONPATH=" + os.environ["PYTHONPATH"]))
        started = [subprocess.Popen(here(line), shell=True, cwd=SOURCE, start_new_session=True,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                   for line in (scheduler, worker)]
        try:
            done = subprocess.run(here(sweep_line), shell=True, cwd=SOURCE, capture_output=True, text=True,
                                  timeout=240)
        finally:
            for process in started:
                os.killpg(process.pid, signal.SIGTERM)
                process.wait(timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(len(done.stdout.strip().splitlines()), 1 + len(sweep.grid()), done.stdout)

    def test_the_summary_figures_are_the_reports(self):
        import bathysim
        with tempfile.TemporaryDirectory() as folder:
            trace = os.path.join(folder, "dive.jsonl")
            with bathysim.Sim(trace=trace) as sim:
                for key in ("Enter", "5", "5", "5", "6", "6", "6"):  # ahead, flooding fast
                    sim.press(key)
                start = {name: sim.state[name] for name in sweep.SUMMARY_FIELDS}
                columns = sim.run(3000, list(sweep.SUMMARY_FIELDS))
            report = json.loads(subprocess.run([REPORT, trace, "--json"], check=True, capture_output=True,
                                               text=True).stdout)
        figures = sweep.summary(columns, start)
        self.assertGreater(figures["max_depth_m"], 500.0)
        for name, value in figures.items():
            self.assertAlmostEqual(value, report[name], places=3, msg=name)

    def test_a_rows_figures_are_its_whole_dives(self):
        # A dive of the grid (the transit's pods full ahead) flown again with
        # a trace: the row's summary figures are the report's of the whole
        # dive, and the charge used is what the battery current drew.
        import depth_hold
        from bathysim.env import draw_start
        run = RUNS[0]
        row = sweep.run_one(run)
        scenario, _ = draw_start(np.random.default_rng(run["seed"]), run["scenario"])
        with tempfile.TemporaryDirectory() as folder:
            trace = os.path.join(folder, "dive.jsonl")
            _, columns, _ = depth_hold.dive(depth_hold.DepthHold(sweep.TARGET, depth_gain=run["depth_gain"]),
                                            scenario=scenario, transit_steps=row["transit_steps"],
                                            fields=("battery_current",), trace=trace)
            report = json.loads(subprocess.run([REPORT, trace, "--json"], check=True, capture_output=True,
                                               text=True).stdout)
        for name in ("max_depth_m", "contact_time_s", "distance_m", "charge_used_kC", "charge_left_kC"):
            self.assertAlmostEqual(row[name], report[name], places=3, msg=name)
        drawn = float(np.sum(columns["battery_current"].astype(np.float64) * 0.25)) / 1000.0
        self.assertGreater(row["charge_used_kC"], 0.1 * row["transit_steps"])  # ~149 C a step at full ahead
        self.assertAlmostEqual(row["charge_used_kC"], drawn, delta=0.002 * drawn)


if __name__ == "__main__":
    unittest.main()
