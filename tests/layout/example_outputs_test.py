"""The files the README's examples write where they are run (the clone's
top folder) are ignored by git, so that trying them leaves `git status`
clean: every output option's bare file name (--trace t.jsonl, -o t.png,
--audio first.wav, the spectrogram's picture) must match .gitignore.
Skipped outside a git work tree."""
import os
import re
import shutil
import subprocess
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUTPUT = re.compile(r"(?:--trace|--text|--screenshot|--audio|--record|-o)\s+([A-Za-z0-9_.|-]+)"
                    r"|sound_spectrogram\.py\s+\S+\s+([A-Za-z0-9_.-]+)")


def example_outputs():
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        text = f.read()
    names = set()
    for match in OUTPUT.finditer(text):
        for group in match.groups():
            if group:
                # Placeholders such as FILE.wav are no file's name.
                names.update(n for n in group.split("|") if "." in n and not n.split(".")[0].isupper())
    return sorted(names)


class ExampleOutputsTest(unittest.TestCase):
    def test_the_readmes_example_outputs_are_ignored(self):
        if not shutil.which("git") or subprocess.run(
                ["git", "-C", ROOT, "rev-parse", "--is-inside-work-tree"], capture_output=True).returncode != 0:
            self.skipTest("not a git work tree")
        names = example_outputs()
        self.assertIn("first.wav", names)
        seen = subprocess.run(["git", "-C", ROOT, "check-ignore", "--no-index", "--stdin"],
                              input="\n".join(names) + "\n", capture_output=True, text=True).stdout.split()
        self.assertEqual([n for n in names if n not in seen], [], "written by the README's examples, not ignored")


if __name__ == "__main__":
    unittest.main()
