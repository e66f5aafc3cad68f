"""Input that cannot be drawn, or only in part: a clear message and status."""
import json
import os
import tempfile
import unittest

from report_support import GOLDEN, run_report


class BadInput(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        with open(os.path.join(GOLDEN, "dive.jsonl")) as f:
            self.lines = f.read().splitlines(keepends=True)[:40]

    def tearDown(self):
        self.folder.cleanup()

    def report(self, text):
        path = os.path.join(self.folder.name, "input")
        with open(path, "w") as f:
            f.write(text)
        return run_report(path, "-o", os.path.join(self.folder.name, "out.png"), "--json")

    def test_refused_with_status_1(self):
        old = json.loads(self.lines[0])
        for name in ("battery_charge", "contact_detected"):
            del old[name]
        cases = [
            ("a picture", "\x89PNG\r\n\x1a\n....", "neither a state trace"),
            ("prose", "Dear pilot,\nthe dive went well.\n", "neither a state trace"),
            ("empty", "", "neither a state trace"),
            ("broken first line", "{not json\n", "the first line is not a JSON object"),
            ("other version", json.dumps(old) + "\n",
             "fields missing: battery_charge, contact_detected"),
            ("broken line inside", self.lines[0] + "{garbage\n" + self.lines[1],
             "the line after step 1 is not a trace line"),
        ]
        for name, text, message in cases:
            with self.subTest(name):
                done = self.report(text)
                self.assertEqual(done.returncode, 1)
                self.assertIn(message, done.stderr)
                self.assertEqual(done.stdout, "")

    def test_cut_short_last_line_is_reported_and_the_rest_drawn(self):
        done = self.report("".join(self.lines[:-1]) + self.lines[-1][:900])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("the last line is cut short", done.stderr)
        self.assertIn("39 complete steps", done.stderr)
        self.assertEqual(json.loads(done.stdout)["steps"], 39)
        self.assertTrue(os.path.getsize(os.path.join(self.folder.name, "out.png")) > 0)


if __name__ == "__main__":
    unittest.main()
