"""Input that cannot be drawn, or only in part, and output that cannot be
written: a clear message naming the line and the field, status 1, nothing
left behind; what the trace writer writes for NaN and infinities drawn as
gaps."""
import json
import os
import resource
import tempfile
import unittest

from report_support import GOLDEN, SOURCE, run_report, run_reports


def with_field(line, name, value):
    record = json.loads(line)
    record[name] = value
    return json.dumps(record, separators=(",", ":")) + "\n"


class BadInput(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        with open(os.path.join(GOLDEN, "dive.jsonl")) as f:
            self.lines = f.read().splitlines(keepends=True)[:40]

    def tearDown(self):
        self.folder.cleanup()

    def reports(self, texts):
        """(result, folder) of the report of each text, each in a folder of
        its own, all run at once."""
        folders = [tempfile.mkdtemp(dir=self.folder.name) for _ in texts]
        for folder, text in zip(folders, texts):
            with open(os.path.join(folder, "input"), "w") as f:
                f.write(text)
        done = run_reports([((os.path.join(folder, "input"), "-o",
                              os.path.join(folder, "out.png"), "--json"), None)
                            for folder in folders])
        return list(zip(done, folders))

    def report(self, text):
        return self.reports([text])[0][0]

    def edited(self, row, name, value):
        """The 40 lines with one field of one line changed."""
        lines = list(self.lines)
        lines[row] = with_field(lines[row], name, value)
        return "".join(lines)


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
             "input line 2: not a trace line"),
            ("a word for a depth", self.edited(5, "depth", "deep"),
             'input line 6: "depth" is "deep", not a number'),
            ("null for a depth", self.edited(5, "depth", None),
             'input line 6: "depth" is null, not a number'),
            ("a list for a depth", self.edited(5, "depth", [1, 2]),
             'input line 6: "depth" is [1, 2], not a number'),
            ("true for a pod power", self.edited(9, "left_pod_power", True),
             'input line 10: "left_pod_power" is true, not a number'),
            ("a word for a step", self.edited(5, "step", "x"),
             'input line 6: "step" is "x", not a number'),
            ("half a step", self.edited(5, "step", 5.5),
             'input line 6: "step" is 5.5, not a step number'),
            ("a step no run reaches", self.edited(5, "step", 1e300),
             'input line 6: "step" is 1e+300, not a step number'),
            ("steps out of order", "".join(self.lines[:5] + [self.lines[6], self.lines[5]]
                                           + self.lines[7:]),
             "input line 7: step 6 comes after step 7: the steps are out of order"),
            ("a step repeated", "".join(self.lines[:6] + self.lines[5:]),
             "input line 7: step 6 comes after step 6"),
            ("a number as the seafloor", self.edited(0, "seafloor_name", 5),
             'input line 1: "seafloor_name" is 5, not a string'),
            ("a number as a key", self.edited(3, "key", 7),
             'input line 4: "key" is 7, not a string'),
            ("a short contact list", self.edited(3, "contact_north", [1.0, 2.0]),
             'input line 4: "contact_north" is [1.0, 2.0], not a list of 15 numbers'),
            ("a word in a contact list", self.edited(3, "contact_depth", ["deep"] * 15),
             'input line 4: "contact_depth" is "deep", not a number'),
        ]
        results = self.reports([text for _, text, _ in cases])
        for (name, _, message), (done, folder) in zip(cases, results):
            with self.subTest(name):
                self.assertEqual(done.returncode, 1)
                self.assertIn(message, done.stderr)
                self.assertNotIn("Traceback", done.stderr)
                self.assertEqual(done.stdout, "")
                self.assertEqual(os.listdir(folder), ["input"])

    def test_a_seafloor_that_cannot_be_read_is_refused(self):
        with open(os.path.join(SOURCE, "data", "ocean.sub")) as f:
            ocean = f.read().split("\n")
        cases = [  # (what, line 1 and the first item of line 2, message)
            ("an infinite depth", ("500", "inf"), "not a seafloor file (inf is outside 16 bits)"),
            ("a NaN depth", ("500", "nan"), "not a seafloor file (nan is outside 16 bits)"),
            ("a depth beyond 16 bits", ("500", "99999"), "(99999 is outside 16 bits)"),
            ("a grid scale of 0", ("0", "1957"), "(grid_scale 0 is not a positive finite number)"),
        ]
        trace = os.path.join(self.folder.name, "t.jsonl")
        with open(trace, "w") as f:
            f.writelines(self.lines)
        for name, (scale, depth), message in cases:
            with self.subTest(name):
                lines = list(ocean)
                lines[0] = scale
                lines[1] = depth + lines[1][lines[1].index(","):]
                floor = os.path.join(self.folder.name, "floor.sub")
                with open(floor, "w") as f:
                    f.write("\n".join(lines))
                page = os.path.join(self.folder.name, "out.png")
                done = run_report(trace, "--seafloor", floor, "-o", page)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn(message, done.stderr)
                self.assertNotIn("Traceback", done.stderr)
                self.assertFalse(os.path.exists(page))

    def test_not_finite_values_as_the_trace_writes_them_are_gaps(self):
        cases = [
            ("NaN north", [(5, "north", "nan")]),
            ("NaN on the first line", [(0, "north", "nan"), (0, "depth", "nan")]),
            ("infinite east", [(3, "east", "inf"), (4, "east", "-inf")]),
            ("NaN depth throughout", [(row, "depth", "nan") for row in range(40)]),
            ("NaN mission clock", [(39, "met_seconds", "nan")]),
            ("NaN contacts", [(1, "contact_north", ["nan"] * 15)]),
        ]
        texts = []
        for _, edits in cases:
            lines = list(self.lines)
            for row, field, value in edits:
                lines[row] = with_field(lines[row], field, value)
            texts.append("".join(lines))
        for (name, _), (done, folder) in zip(cases, self.reports(texts)):
            with self.subTest(name):
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stderr, "")
                self.assertEqual(json.loads(done.stdout)["steps"], 40)
                self.assertGreater(os.path.getsize(os.path.join(folder, "out.png")), 0)

    def test_cut_short_last_line_is_reported_and_the_rest_drawn(self):
        done = self.report("".join(self.lines[:-1]) + self.lines[-1][:900])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("the last line is cut short", done.stderr)
        self.assertIn("39 complete steps", done.stderr)
        self.assertEqual(json.loads(done.stdout)["steps"], 39)
        self.assertTrue(os.path.getsize(os.path.join(self.folder.name,
                                                     os.listdir(self.folder.name)[0],
                                                     "out.png")) > 0)


class BadOutput(unittest.TestCase):
    """-o that cannot be written: refused before the dive is read, or the
    write failing midway; either way status 1 and no file, whole or part."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        here = self.folder.name
        # A trace named like a page, so that -o can name the input itself.
        self.trace = os.path.join(here, "trace.png")
        with open(os.path.join(GOLDEN, "dive.jsonl")) as f, open(self.trace, "w") as out:
            out.writelines(f.readlines()[:40])
        os.symlink(self.trace, os.path.join(here, "link.png"))
        os.mkdir(os.path.join(here, "sub"))
        os.mkdir(os.path.join(here, "folder.png"))

    def tearDown(self):
        self.folder.cleanup()

    def test_refused_and_nothing_left(self):
        def small_files():  # a disk that fills after 40 KB
            resource.setrlimit(resource.RLIMIT_FSIZE, (40_000, 40_000))
        here = self.folder.name
        cases = [
            ("a missing folder", os.path.join(here, "none", "dive.png"), None, "no folder"),
            ("the input itself", self.trace, None, "is the input itself"),
            ("the input by another path", os.path.join(here, "sub", "..", "trace.png"), None,
             "is the input itself"),
            ("the input by a symlink", os.path.join(here, "link.png"), None,
             "is the input itself"),
            ("a folder", os.path.join(here, "folder.png"), None, "is a folder"),
            ("the seafloor given", os.path.join(here, "floor.png"), None, "is the seafloor"),
            ("a full disk, PDF", os.path.join(here, "dive.pdf"), small_files,
             "cannot write (File too large); nothing written"),
            ("a full disk, PNG", os.path.join(here, "dive.png"), small_files,
             "cannot write (File too large); nothing written"),
        ]
        with open(os.path.join(SOURCE, "data", "ocean.sub")) as f, \
                open(os.path.join(here, "floor.png"), "w") as out:
            out.write(f.read())  # a seafloor named like a page
        before = sorted(os.listdir(here))
        results = run_reports([((self.trace, "-o", output, "--seafloor",
                                 os.path.join(here, "floor.png")), limit)
                               for _, output, limit, _ in cases])
        for (name, _, _, message), done in zip(cases, results):
            with self.subTest(name):
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn(message, done.stderr)
                self.assertNotIn("Traceback", done.stderr)
                self.assertEqual(sorted(os.listdir(here)), before)

    def test_the_longest_name_a_folder_takes_is_written(self):
        page = os.path.join(self.folder.name, "a" * 251 + ".png")
        done = run_reports([((self.trace, "-o", page), None)])[0]
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertGreater(os.path.getsize(page), 0)
        self.assertEqual([n for n in os.listdir(self.folder.name) if "bathysim-tmp" in n], [])


if __name__ == "__main__":
    unittest.main()
