"""The summary figures against values worked out here from the traces."""
import json
import math
import os
import subprocess
import tempfile
import unittest

from report_support import BUILD, GOLDEN, records, run_report


def time_on_floor(rows):
    """Seconds from each touch of the floor to the last touch before the
    hull leaves it: more than 60 s without one, or more than 7.62 m of water
    under it."""
    total, first, last, left = 0.0, None, None, False
    for r in rows:
        if r["on_bottom"] == 1:
            if first is not None and (r["step"] - last > 241 or left):
                total += (last - first + 1) * 0.25
                first = None
            if first is None:
                first = r["step"]
            last, left = r["step"], False
        elif r["bottom_clearance"] > 7.62:
            left = True
    if first is not None:
        total += (last - first + 1) * 0.25
    return total


def expected(rows):
    def clock(r):
        return r["met_hours"] * 3600 + r["met_minutes"] * 60 + r["met_seconds"]
    path = [(rows[0]["previous_north"], rows[0]["previous_east"])]
    path += [(r["north"], r["east"]) for r in rows]
    leaks = set()
    for before, after in zip(rows, rows[1:]):
        leaks |= {k for k in range(9) if before["leak_rate"][k] <= 0 < after["leak_rate"][k]}
    return {
        "duration_s": clock(rows[-1]) - clock(rows[0]) + 0.25,
        "max_depth_m": max(r["depth"] for r in rows),
        "distance_m": sum(math.dist(a, b) for a, b in zip(path, path[1:])) * rows[0]["grid_scale"],
        "bottom_time_s": time_on_floor(rows),
        "contact_time_s": 0.25 * sum(r["on_bottom"] == 1 for r in rows),
        "charge_used_kC": (rows[0]["battery_charge"] + rows[0]["battery_current"] * 0.25
                           - rows[-1]["battery_charge"]) / 1000,
        "new_leaks": len(leaks),
        "fast_run_s": 0.25 * sum(r["fast_run"] == 1 for r in rows),
    }


def report_json(path, out_dir):
    """The summary alone (--json without -o: nothing drawn)."""
    done = run_report(path, "--json", cwd=out_dir)
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout)


# A dive onto the ridge crest from above the first vent: both tanks
# flooding, a save, a fast run, then the pods driving along the bottom and
# a second fast run (both within one chunk of the trace).
BOTTOM_KEYS = """# scenario: vents
0 5
0 5
0 5
0 6
0 6
0 6
200 =
200 "touch1"
200 Enter
210 Space
500 f
500 Enter
600 Space
650 f
# end after 700 steps
"""


class SummaryFigures(unittest.TestCase):
    def assert_figures(self, got, want):
        for name, value in want.items():
            self.assertAlmostEqual(got[name], value, delta=1e-6 * max(1.0, abs(value)),
                                   msg=name)

    def test_golden_traces(self):
        with tempfile.TemporaryDirectory() as out:
            for name in ("dive", "sonar", "seafloor_view_slope"):
                with self.subTest(name):
                    path = os.path.join(GOLDEN, name + ".jsonl")
                    self.assert_figures(report_json(path, out), expected(records(path)))

    def test_json_alone_prints_the_summary_and_draws_nothing(self):
        path = os.path.join(GOLDEN, "dive.jsonl")
        with tempfile.TemporaryDirectory() as out:
            with_page = run_report(path, "-o", os.path.join(out, "r.png"), "--json")
            alone = run_report(path, "--json", cwd=out)
            self.assertEqual(sorted(os.listdir(out)), ["r.png"])
        self.assertEqual(alone.returncode, 0, alone.stderr)
        self.assertEqual(alone.stdout, with_page.stdout)
        self.assertEqual(alone.stderr, "")

    def test_contacts_heard_on_the_waterfall_from_the_first_minute(self):
        # The default sea: the fast cruiser, two beacons and the research ship.
        with tempfile.TemporaryDirectory() as out:
            got = report_json(os.path.join(GOLDEN, "sonar.jsonl"), out)
        heard = {c["contact"]: c for c in got["contacts_heard"]}
        self.assertEqual(len(heard), 4)
        self.assertIn("cruiser", {c["kind"] for c in heard.values()})
        self.assertTrue(all(c["heard_s"] == got["duration_s"] for c in heard.values()))

    def test_a_recording_is_run_and_gives_the_figures_of_its_trace(self):
        with tempfile.TemporaryDirectory() as out:
            keys = os.path.join(out, "bottom.keys")
            with open(keys, "w") as f:
                f.write(BOTTOM_KEYS)
            trace = os.path.join(out, "bottom.jsonl")
            subprocess.run([os.path.join(BUILD, "bin", "bathysim-run"), "--keys", keys,
                            "--scenario", "vents", "--steps", "700", "--trace", trace,
                            "--dir", out], check=True, capture_output=True)
            from_trace = report_json(trace, out)
            from_recording = report_json(keys, out)
            rows = records(trace)
        self.assert_figures(from_trace, expected(rows))
        self.assertEqual(from_recording, from_trace)
        self.assertGreater(from_trace["bottom_time_s"], 0)
        self.assertGreater(from_trace["fast_run_s"], 0)
        self.assertEqual(from_trace["saves"], ["touch1"])

    def test_a_scrape_down_a_slope_is_on_the_floor_between_its_touches(self):
        # The default sea's tanks flooded until the vehicle lies on the
        # floor, then slow ahead down the slope: the hull lifts off and
        # touches again every few seconds.
        with tempfile.TemporaryDirectory() as out:
            keys = os.path.join(out, "scrape.keys")
            with open(keys, "w") as f:
                f.write("0 5\n0 5\n0 5\n0 6\n0 6\n0 6\n" + "1600 +\n" * 5)
            trace = os.path.join(out, "scrape.jsonl")
            subprocess.run([os.path.join(BUILD, "bin", "bathysim-run"), "--keys", keys,
                            "--steps", "3200", "--trace", trace, "--dir", out],
                           check=True, capture_output=True)
            got = report_json(trace, out)
            rows = records(trace)
        first_touch = next(r["step"] for r in rows if r["on_bottom"] == 1)
        self.assertEqual(got["bottom_time_s"], time_on_floor(rows))
        self.assertGreater(got["bottom_time_s"], 2 * got["contact_time_s"])
        self.assertLessEqual(got["bottom_time_s"], (rows[-1]["step"] - first_touch + 1) * 0.25)


if __name__ == "__main__":
    unittest.main()
