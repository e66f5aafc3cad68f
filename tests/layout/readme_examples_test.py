"""The README's command examples run as printed, in the README's order,
after the build it names: every indented command line that starts one of
the built programs (build/bin/..., node build-web/..., PYTHONPATH=build/...)
or a tool of tools/, run with bash in a folder that holds the clone's files
and this build as build/. A command holding a placeholder (FILE, [...],
a|b) is no example to run as printed; one whose input the reader is told
to fetch or write (a bathymetry raster, loop.py) is passed over and named.
Skipped outside a git work tree or without BATHYSIM_BUILD_DIR."""
import os
import re
import shlex
import subprocess
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
BUILD = os.environ.get("BATHYSIM_BUILD_DIR", "")
STARTS = re.compile(r"^(build/bin/bathysim-|node build-web/|PYTHONPATH=build/|tools/sound_spectrogram\.py )")
PLACEHOLDER = re.compile(r"\[|\||\b[A-Z]{3,}\b(?!=)")
OUTPUT_OPTIONS = {"--trace", "--text", "--screenshot", "--audio", "-o", "--record"}


def commands():
    """(line number, command) of the README's indented command lines, a
    command continued with a backslash joined into one."""
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        lines = f.read().split("\n")
    found, i = [], 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("    ") and STARTS.match(line.strip()):
            start, text = i + 1, line.strip()
            while text.endswith("\\") and i + 1 < len(lines):
                i += 1
                text = text[:-1].rstrip() + " " + lines[i].strip()
            found.append((start, text.split("  #")[0].strip()))
        i += 1
    return found


def inputs(command):
    """The files a command reads: its arguments that name a file, but the
    outputs it writes."""
    words = shlex.split(command)
    named = []
    for before, word in zip([""] + words, words):
        if before in OUTPUT_OPTIONS or word.startswith("-") or "=" in word:
            continue
        if re.search(r"\.(nc|tif|csv|py|keys|jsonl|wav|sub)$", word):
            named.append(word)
    return named


class ReadmeExamples(unittest.TestCase):
    def test_every_command_example_runs_as_printed(self):
        if not BUILD or not os.path.isdir(os.path.join(BUILD, "bin")):
            self.skipTest("no build (BATHYSIM_BUILD_DIR)")
        with tempfile.TemporaryDirectory() as folder:
            for name in os.listdir(ROOT):
                if name not in ("build", ".git") and not name.startswith("build-"):
                    os.symlink(os.path.join(os.path.abspath(ROOT), name), os.path.join(folder, name))
            os.symlink(os.path.abspath(BUILD), os.path.join(folder, "build"))
            ran, passed_over = 0, []
            for number, command in commands():
                if PLACEHOLDER.search(command):
                    continue
                if command.startswith("node build-web/") and not os.path.isdir(os.path.join(ROOT, "build-web")):
                    passed_over.append(f"{number}: no web build")
                    continue
                missing = [f for f in inputs(command) if not os.path.exists(os.path.join(folder, f))]
                if missing:
                    passed_over.append(f"{number}: needs {', '.join(missing)}")
                    continue
                with self.subTest(line=number, command=command):
                    done = subprocess.run(["bash", "-c", command], cwd=folder, capture_output=True,
                                          text=True, timeout=600)
                    self.assertEqual(done.returncode, 0, f"README line {number}: {command}\n{done.stderr}")
                ran += 1
            print(f"ran {ran} examples; passed over {passed_over}")
            self.assertGreaterEqual(ran, 4)


if __name__ == "__main__":
    unittest.main()
