"""The seafloor and the sound as the simulator has them: the depth sampled
along the track and the level of the last contact each step are compared
with the values the program itself left in golden traces."""
import os
import unittest

import numpy as np

from bathysim_report import fields, lines, seafloor, sound
from report_support import GOLDEN, SOURCE


def golden_columns(name):
    with open(os.path.join(GOLDEN, name + ".jsonl")) as f:
        text = f.read().splitlines()
    return lines.parse(text, lines.Layout(text[0], name), 0), text


class SampledLikeTheProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.floor = seafloor.read_seafloor(os.path.join(SOURCE, "data", "ocean.sub"))

    def test_water_depth_under_the_vehicle_bit_for_bit(self):
        for name in ("dive", "sonar", "seafloor_view_slope"):
            with self.subTest(name):
                cols, _ = golden_columns(name)
                sampled = self.floor.depth_at(cols["north"], cols["east"])
                np.testing.assert_array_equal(sampled, cols["water_depth"].astype(np.float32))

    def test_depth_query_at_the_edges(self):
        # Lower corners 2..98 are inside; 800 m outside, NaN included.
        north = np.array([2.0, 50.0, 50.0, 50.0, -0.5, np.nan])
        east = np.array([2.0, 1.99, 99.0, 98.5, 50.0, 50.0])
        got = self.floor.depth_at(north, east)
        grid = self.floor.depth
        self.assertEqual(got[0], grid[2, 2])
        self.assertEqual(list(got[1:3]), [800.0, 800.0])
        self.assertAlmostEqual(float(got[3]), (grid[50, 98] + grid[50, 99]) / 2, places=3)
        self.assertEqual(list(got[4:]), [800.0, 800.0])

    def test_level_of_the_last_contact_each_step(self):
        # The trace keeps the level of the last contact the loop heard.
        cols, _ = golden_columns("sonar")
        contacts = {n: cols[n] for n in fields.ARRAYS if n.startswith("contact_")}
        level, _ = sound.levels(contacts, cols, self.floor.region)
        last = max(i for i in range(fields.CONTACTS) if cols["contact_signature"][0][i] >= 0)
        with_trace = np.array([float(line.split('"received_level":')[1].split(",")[0])
                               for line in golden_columns("sonar")[1]])
        np.testing.assert_allclose(level[:, last], with_trace, atol=1e-3)
        self.assertGreater(with_trace.max(), -20.0)


if __name__ == "__main__":
    unittest.main()
