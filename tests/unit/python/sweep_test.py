"""examples/sweep.py: a small grid on a 2-worker LocalCluster gives the same
table as run serially, on either worker alone and spread over both; its
summary figures are the dive report's. Run as module_test.py is;
BATHYSIM_SOURCE_DIR finds the examples, BATHYSIM_REPORT the report.
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

import dask.distributed
import pandas.testing

SOURCE = os.environ.get("BATHYSIM_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "examples"))
import sweep  # noqa: E402

REPORT = os.environ.get("BATHYSIM_REPORT", "bathysim-report")
RUNS = sweep.grid(depth_gains=(0.02, 0.04), scenarios=("setup", "sonar"), seeds=(1, 2))


class SweepOnDask(unittest.TestCase):
    def test_two_workers_give_the_serial_table(self):
        serial = sweep.run_serially(RUNS)
        self.assertEqual(len(serial), len(RUNS))
        self.assertGreater(serial["held"].sum(), 0)
        with dask.distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                           dashboard_address=None) as cluster, \
                dask.distributed.Client(cluster) as client:
            workers = sorted(client.scheduler_info()["workers"])
            self.assertEqual(len(workers), 2)
            pandas.testing.assert_frame_equal(sweep.run_on(client, RUNS), serial, check_exact=True)
            # the tasks carried the examples' code: no worker imported it
            self.assertFalse(any(client.run(lambda: "sweep" in sys.modules or "depth_hold" in sys.modules).values()))
            for worker in workers:
                pandas.testing.assert_frame_equal(sweep.run_on(client, RUNS, workers=[worker]), serial,
                                                  check_exact=True)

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


if __name__ == "__main__":
    unittest.main()
