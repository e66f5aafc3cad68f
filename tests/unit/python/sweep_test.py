"""examples/sweep.py: a small grid on a 2-worker LocalCluster gives the same
table as run serially, on either worker alone and spread over both. Run as
module_test.py is; BATHYSIM_SOURCE_DIR finds the examples.
"""
import os
import sys
import unittest

import dask.distributed
import pandas.testing

SOURCE = os.environ.get("BATHYSIM_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "examples"))
import sweep  # noqa: E402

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


if __name__ == "__main__":
    unittest.main()
