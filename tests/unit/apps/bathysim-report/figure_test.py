"""The page in each format: made, opens as an image, holds every panel."""
import os
import re
import tempfile
import unittest

import matplotlib.image

from report_support import GOLDEN, run_report

PANELS = ("profile", "summary", "track", "motion", "energy", "sonar")


class PageFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.paths = {}
        for ext in ("png", "svg", "pdf"):
            path = os.path.join(cls.folder.name, "dive." + ext)
            done = run_report(os.path.join(GOLDEN, "sonar.jsonl"), "-o", path,
                              "--title", "Listening at the surface")
            assert done.returncode == 0, done.stderr
            cls.paths[ext] = path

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


if __name__ == "__main__":
    unittest.main()
