"""Thinning a million-step trace for drawing keeps its extremes and events;
a replay read as it comes keeps a bounded number of rows however long it runs."""
import io
import os
import subprocess
import tempfile
import unittest
from unittest import mock

import numpy as np

from bathysim_report import chunks, digest, events, fields, trace

STEPS = 1_000_000


def million_steps():
    """Columns of a long fast-run descent with a few sharp moments."""
    step = np.arange(1, STEPS + 1, dtype=np.float64)
    cols = {name: np.zeros(STEPS) for name in fields.SCALARS}
    cols["step"] = step
    cols["depth"] = 3000 + 1000 * np.sin(step / 50000.0)
    cols["depth"][777_777] = 9000.0          # one step at the deepest point
    cols["speed"] = np.full(STEPS, 1.5)
    cols["speed"][123_457] = 40.0            # one fast step
    cols["battery_current"][654_321] = -5.0  # one odd low
    cols["fast_run"][:] = 1
    cols["fast_run"][500_000:500_010] = 0    # a key stops the fast run briefly
    cols["horizontal_speed"][:] = 1.5
    cols["on_bottom"][300_000] = 1           # the bottom puts the vehicle back once
    cols["previous_north"] = cols["north"]
    cols["previous_east"] = cols["east"]
    cols["met_seconds"] = step * 0.25
    for name, count in fields.ARRAYS.items():
        cols[name] = np.zeros((STEPS, count))
    cols["leak_rate"][900_001:, 3] = 1e-9    # a new leak
    cols["contact_detected"][42_000:142_000:2, 7] = 1  # flickers on the active sonar
    cols["key"] = np.full(STEPS, "", dtype=object)
    cols["save_name"] = np.full(STEPS, "", dtype=object)
    cols["key"][250_000] = "="
    cols["save_name"][250_000:] = "deep"
    return cols


class Thinning(unittest.TestCase):
    def test_extremes_and_events_survive(self):
        cols = million_steps()
        bucket = -(-STEPS // trace.TARGET_BUCKETS)
        found = [(kind, step - 1, detail) for kind, step, detail in events.find(cols, None, bucket).events]
        rows = digest.kept_rows(cols, bucket, [row for _, row, _ in found])
        self.assertLess(len(rows), STEPS // 20)
        kept = set(rows.tolist())
        for row in (777_777, 123_457, 654_321, 0, STEPS - 1):
            self.assertIn(row, kept)
        self.assertEqual(
            sorted((kind, row) for kind, row, _ in found if kind != "detect"),
            sorted([("fast_end", 500_000), ("fast_start", 500_010), ("hard_contact", 300_000),
                    ("leak", 900_001), ("save", 250_000)]))
        # 50,000 flickers: the first, and one in each bucket they span.
        marks = [row for kind, row, _ in found if kind == "detect"]
        self.assertEqual(marks[0], 42_000)
        self.assertLessEqual(len(marks), 100_000 // bucket + 2)
        self.assertTrue({row for _, row, _ in found} <= kept)
        self.assertEqual(cols["depth"][rows].max(), 9000.0)

    def test_a_long_replay_keeps_a_bounded_number_of_rows(self):
        # 4000 steps in 16 KB batches, told to be a replay of a billion steps
        # (one time bucket): read whole, every batch keeps rows of its own;
        # folded as it comes, the rows of one bucket, and the same dive.
        runner = os.path.join(os.environ["BATHYSIM_BUILD_DIR"], "bin", "bathysim-run")
        with tempfile.TemporaryDirectory() as folder:
            keys = os.path.join(folder, "dive.keys")
            with open(keys, "w") as f:
                f.write("0 5\n0 1\n0 1\n0 1\n300 Space\n")
            path = os.path.join(folder, "t.jsonl")
            subprocess.run([runner, "--steps", "4000", "--keys", keys, "--trace", path],
                           capture_output=True, check=True)
            with open(path, "rb") as f:
                text = f.read()

        def read(fold_parts):
            with mock.patch.object(chunks, "CHUNK_BYTES", 16 << 10), \
                    mock.patch.object(trace, "FOLD_PARTS", fold_parts, create=True):
                return trace.read_stream(io.BytesIO(text), "replay", 10**9, lambda header: None)
        whole, folded = read(10**9), read(8)
        bound = 2 + 2 * len(digest.EXTREMES) + len(folded.events)
        self.assertGreater(len(whole.kept["step"]), 10 * bound)
        self.assertLessEqual(len(folded.kept["step"]), bound)
        self.assertEqual(folded.events, whole.events)
        self.assertEqual(folded.sums.keys(), whole.sums.keys())
        for name, value in whole.sums.items():
            np.testing.assert_array_equal(folded.sums[name], value, name)
        np.testing.assert_array_equal(folded.sonar, whole.sonar)
        for name in digest.EXTREMES + ("step",):
            self.assertEqual(folded.kept[name].max(), whole.kept[name].max(), name)
            self.assertEqual(folded.kept[name].min(), whole.kept[name].min(), name)


if __name__ == "__main__":
    unittest.main()
