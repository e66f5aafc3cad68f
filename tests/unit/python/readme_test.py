"""The README's first closed loop runs as printed (from an empty folder) and
holds its 100 m. Run as module_test.py is.
"""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SOURCE = os.environ.get("BATHYSIM_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", "..", ".."))


def first_loop():
    """The first indented code block of the README's "From Python"."""
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        text = f.read()
    lines = text[text.index("\n## From Python\n"):].split("\n")
    start = lines.index("    import bathysim")
    block = []
    for line in lines[start:]:
        if line and not line.startswith("    "):
            break
        block.append(line)
    return textwrap.dedent("\n".join(block)).strip() + "\n"


class ReadmeLoop(unittest.TestCase):
    def test_the_first_loop_runs_as_printed_and_holds_its_depth(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "loop.py"), "w", encoding="utf-8") as f:
                f.write(first_loop())
            done = subprocess.run([sys.executable, "loop.py"], cwd=folder, capture_output=True,
                                  text=True, timeout=120)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(os.listdir(folder), ["loop.py"])
        rows = [line.split() for line in done.stdout.splitlines()]
        self.assertEqual(len(rows), 15, done.stdout)
        for seconds, _, depth, _, _, _ in rows:
            if float(seconds) >= 400:
                self.assertLess(abs(float(depth) - 100.0), 5.0, done.stdout)


if __name__ == "__main__":
    unittest.main()
