"""The page in each format: made, opens as an image, holds every panel; its
labels and legends clear of each other and of the lines, the track's legend
naming only the contact kinds in view."""
import itertools
import json
import os
import re
import tempfile
import unittest

import matplotlib.image

from bathysim_report import page, summary, trace
from report_support import GOLDEN, run_reports

PANELS = ("profile", "summary", "track", "motion", "energy", "sonar")


class PageFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.paths = {ext: os.path.join(cls.folder.name, "dive." + ext)
                     for ext in ("png", "svg", "pdf")}
        for done in run_reports([((os.path.join(GOLDEN, "sonar.jsonl"), "-o", path,
                                   "--title", "Listening at the surface"), None)
                                 for path in cls.paths.values()]):
            assert done.returncode == 0, done.stderr

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_png_is_one_landscape_page(self):
        image = matplotlib.image.imread(self.paths["png"])
        height, width = image.shape[:2]
        self.assertAlmostEqual(width / height, 297 / 210, places=2)
        self.assertGreater(image[..., :3].std(), 0.05)  # not a blank page

    def test_svg_holds_every_panel_and_the_title(self):
        with open(self.paths["svg"]) as f:
            svg = f.read()
        ids = set(re.findall(r'<g id="([^"]+)"', svg))
        for panel in PANELS:
            self.assertIn(panel, ids)
        self.assertIn("Listening at the surface", svg)

    def test_pdf_is_a4_landscape(self):
        with open(self.paths["pdf"], "rb") as f:
            pdf = f.read()
        self.assertTrue(pdf.startswith(b"%PDF"))
        box = re.search(rb"/MediaBox \[ *0 0 ([\d.]+) ([\d.]+) *\]", pdf)
        self.assertAlmostEqual(float(box.group(1)), 841.9, delta=1.0)
        self.assertAlmostEqual(float(box.group(2)), 595.3, delta=1.0)


def drawn_page(path):
    dive = trace.read(path, None)
    fig = page.make(dive, None, summary.figures(dive), "a dive")
    fig.canvas.draw()
    return fig


def overlapping(boxes):
    return [(a, b) for a, b in itertools.combinations(boxes, 2) if a.overlaps(b)]


class Layout(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.fig = drawn_page(os.path.join(GOLDEN, "sonar.jsonl"))
        cls.renderer = cls.fig.canvas.get_renderer()

    def test_axis_labels_do_not_overlap(self):
        for side in ("left", "right"):
            with self.subTest(side):
                labels = [a.yaxis.label for a in self.fig.axes
                          if a.yaxis.get_label_position() == side and a.yaxis.label.get_text()]
                self.assertGreater(len(labels), 5)
                boxes = [label.get_window_extent(self.renderer) for label in labels]
                self.assertEqual(overlapping(boxes), [])

    def test_nearly_level_quantities_read_in_few_decimals(self):
        # At the surface the dive rate, the voltage and the current hardly
        # move: their axes keep a readable height, not ticks in ten-thousandths.
        for ax in self.fig.axes:
            low, high = sorted(ax.get_ylim())
            for where, tick in zip(ax.get_yticks(), ax.get_yticklabels()):
                if low <= where <= high:
                    with self.subTest(axis=ax.get_ylabel(), tick=tick.get_text()):
                        self.assertIsNone(re.search(r"\.\d{3}", tick.get_text()))

    def test_legends_lie_outside_the_plots_they_name(self):
        # The motion, energy and profile legends sit above their plots, so no
        # line (the pods at 100 %, the surface) is hidden.
        for gid in ("profile", "motion", "motion-1", "motion-2", "energy", "energy-1"):
            with self.subTest(gid):
                ax = next(a for a in self.fig.axes if a.get_gid() == gid)
                legend = ax.get_legend().get_window_extent(self.renderer)
                self.assertGreaterEqual(legend.y0, ax.get_window_extent(self.renderer).y1 - 1)

    def test_track_legend_names_the_contact_kinds_in_view(self):
        with open(os.path.join(GOLDEN, "sonar.jsonl")) as f:
            lines = f.readlines()[:40]
        empty = []
        for line in lines:  # a sea without contacts: every slot unused, far outside
            record = json.loads(line)
            record["contact_signature"] = [-1.0] * 15
            record["contact_north"] = record["contact_east"] = [-10000.0] * 15
            empty.append(json.dumps(record) + "\n")
        kinds = {"cruiser", "wanderer", "vent", "source", "obstacle"}
        with tempfile.TemporaryDirectory() as folder:
            # Near the start of the default sea only the wreck beside it is in view.
            for name, text, want in (("the default sea", lines, {"obstacle"}),
                                     ("an empty sea", empty, set())):
                with self.subTest(name):
                    path = os.path.join(folder, "t.jsonl")
                    with open(path, "w") as f:
                        f.writelines(text)
                    fig = drawn_page(path)
                    track = next(a for a in fig.axes if a.get_gid() == "track")
                    shown = {t.get_text() for t in track.get_legend().get_texts()}
                    self.assertEqual(shown & kinds, want)


if __name__ == "__main__":
    unittest.main()
