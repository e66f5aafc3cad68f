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


def readme():
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        return f.read()


def code_block(first_line, indent="    "):
    """The indented code block of the README's "From Python" that begins with `first_line`."""
    text = readme()
    lines = text[text.index("\n## From Python\n"):].split("\n")
    start = lines.index(indent + first_line)
    block = []
    for line in lines[start:]:
        if line and not line.startswith(indent):
            break
        block.append(line)
    return textwrap.dedent("\n".join(block)).strip() + "\n"


def first_loop():
    """The first indented code block of the README's "From Python"."""
    return code_block("import bathysim")


def run_in_empty_folder(test, code):
    """Runs `code` as a script in an empty folder: its standard output; the folder stays empty."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "example.py"), "w", encoding="utf-8") as f:
            f.write(code)
        done = subprocess.run([sys.executable, "example.py"], cwd=folder, capture_output=True,
                              text=True, timeout=120)
        test.assertEqual(done.returncode, 0, done.stderr)
        test.assertEqual(os.listdir(folder), ["example.py"])
    return done.stdout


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


class ReadmeScenarioAndSetpoints(unittest.TestCase):
    def test_the_scenario_built_in_code_dives_as_the_readme_says(self):
        code = code_block("import numpy as np", indent="      ")
        self.assertIn("bathysim.Scenario.load", code)
        said = readme().split("dived with set-points (it prints `")[1].split("`")[0]
        self.assertEqual(run_in_empty_folder(self, code).strip(), " ".join(said.split()))


class ReadmeBatch(unittest.TestCase):
    def test_the_batch_and_the_vector_environment_run_as_the_readme_says(self):
        code = code_block("# Eight simulators in one call, each flooding its fore tank at its own rate.", indent="      ")
        self.assertIn("DiveVectorEnv", code)
        said = readme().split("Eight dives in one call, then eight environments (it\n  prints `")[1]
        depths, shapes = said.split("`")[0], said.split("` and `")[1].split("`")[0]
        self.assertEqual(run_in_empty_folder(self, code).splitlines(), [depths, shapes])


class ReadmeFields(unittest.TestCase):
    def test_the_field_list_is_the_librarys(self):
        sys.path.insert(0, os.path.join(SOURCE, "tools"))
        try:
            import field_list
        finally:
            sys.path.pop(0)
        text = readme()
        section = text[text.index("\n## The state fields\n"):text.index("\n## Keys\n")]
        start = section.index("| field | type | unit | meaning |")
        table = section[start:].rstrip("\n") + "\n"
        self.assertEqual(table, field_list.table())


if __name__ == "__main__":
    unittest.main()
