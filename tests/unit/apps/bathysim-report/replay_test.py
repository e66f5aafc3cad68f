"""A recording replayed for the report: the runner's trace read as it comes
(nothing stored), the runner ended with the report whatever ends it (a
scratch folder left by a killed report removed by the next), and what was
taken from a key script said."""
import fcntl
import json
import os
import signal
import subprocess
import tempfile
import time
import unittest

from report_support import REPORT, run_report

ENDLESS = "# scenario: \n0 5\n# end after 99999999999 steps\n"


def runner_of(report_pid, timeout=20.0):
    """The pid of the report's bathysim-run, once it writes its trace."""
    children = f"/proc/{report_pid}/task/{report_pid}/children"
    until = time.monotonic() + timeout
    while time.monotonic() < until:
        try:
            with open(children) as f:
                pids = [int(p) for p in f.read().split()]
        except OSError:
            pids = []
        for pid in pids:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if b"bathysim-run" in f.read():
                    return pid
        time.sleep(0.05)
    raise AssertionError("no bathysim-run under the report")


def gone(pid, timeout=5.0):
    """Whether the process ends (or is left a zombie) within the time."""
    until = time.monotonic() + timeout
    while time.monotonic() < until:
        try:
            with open(f"/proc/{pid}/stat") as f:
                if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                    return True
        except OSError:
            return True
        time.sleep(0.05)
    return False


def folder_bytes(folder):
    return sum(os.path.getsize(os.path.join(top, name))
               for top, _, names in os.walk(folder) for name in names)


class Replay(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()

    def write(self, name, text):
        path = os.path.join(self.folder.name, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    @staticmethod
    def end(report):
        if report.poll() is None:
            report.kill()  # its runner dies with it
            report.communicate()

    def test_an_endless_recording_stopped_by_a_signal(self):
        keys = self.write("endless.keys", ENDLESS)
        cases = [  # (signal, sent to the whole process group as a terminal does)
            (signal.SIGINT, True),
            (signal.SIGTERM, False),
            (signal.SIGHUP, False),
            (signal.SIGKILL, False),
        ]
        started = []
        for number, to_group in cases:
            scratch = tempfile.mkdtemp(dir=self.folder.name)
            report = subprocess.Popen([REPORT, keys, "-o", os.path.join(scratch, "x.png")],
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                      text=True, start_new_session=True,
                                      env=dict(os.environ, TMPDIR=scratch))
            # A failed check below must not leave an endless replay running.
            self.addCleanup(self.end, report)
            started.append((report, runner_of(report.pid), scratch))
        time.sleep(1.0)  # the runner writes tens of megabytes a second
        for (number, to_group), (report, runner, scratch) in zip(cases, started):
            with self.subTest(signal.Signals(number).name):
                self.assertLess(folder_bytes(scratch), 1 << 20)  # the trace is not stored
                if to_group:
                    os.killpg(report.pid, number)
                else:
                    report.send_signal(number)
                out, err = report.communicate(timeout=20)
                self.assertTrue(gone(runner), "bathysim-run still runs")
                if number == signal.SIGKILL:
                    # Its scratch folder is left; the next report removes it.
                    self.assertEqual(len(os.listdir(scratch)), 1)
                    subprocess.run([REPORT, keys, "--steps", "2", "--json"], capture_output=True,
                                   check=True, env=dict(os.environ, TMPDIR=scratch))
                    self.assertEqual(os.listdir(scratch), [])
                    continue
                self.assertEqual(report.returncode, 128 + number)
                self.assertEqual(err.splitlines()[-1], "bathysim-report: stopped by "
                                 f"{signal.Signals(number).name}; nothing written, "
                                 "nothing left running")
                self.assertNotIn("Traceback", err)
                self.assertEqual(os.listdir(scratch), [])

    def test_a_scratch_folder_held_by_a_running_report_is_kept(self):
        # A report this one cannot see (another PID namespace sharing the
        # folder) holds its folder locked: kept; a folder no one holds: gone.
        keys = self.write("short.keys", "0 5\n# end after 2 steps\n")
        scratch = tempfile.mkdtemp(dir=self.folder.name)
        held, left = (os.path.join(scratch, f"bathysim-report-4194303-{name}")
                      for name in ("held", "left"))
        os.mkdir(held)
        os.mkdir(left)
        lock = os.open(held, os.O_RDONLY | os.O_DIRECTORY)
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            done = subprocess.run([REPORT, keys, "--json"], capture_output=True, text=True,
                                  env=dict(os.environ, TMPDIR=scratch))
        finally:
            os.close(lock)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(os.listdir(scratch), ["bathysim-report-4194303-held"])

    def test_what_is_taken_from_a_key_script(self):
        folder = self.folder.name
        hand_written = self.write("hand.keys", "# scenario: vents\n0 5\n30 6\n")
        missing = self.write("missing.keys", "# scenario: nosuch\n0 5\n# end after 10 steps\n")
        trace = self.write("t.jsonl", "")
        # Beside this one, names like scenarios that are no files: passed over.
        os.makedirs(os.path.join(folder, "odd", "folder.sub"))
        os.mkfifo(os.path.join(folder, "odd", "pipe.sub"))
        among_odd = self.write(os.path.join("odd", "r.keys"), "0 5\n# end after 3 steps\n")
        subprocess.run([REPORT.replace("bathysim-report", "bathysim-run"), "--steps", "5",
                        "--trace", trace], check=True, capture_output=True)
        cases = [
            ("no end line", (hand_written,), 0, 31,
             'hand.keys: no "# end after N steps" line, so taken as a recording cut short '
             'after its last key: 31 steps of scenario "vents"; give --steps N for a longer '
             "dive"),
            ("--steps given", (hand_written, "--steps", "50"), 0, 50, None),
            ("beside a folder and a pipe named like scenarios", (among_odd,), 0, 3, None),
            ("a missing scenario", (missing,), 1, None,
             f"cannot find nosuch.sub (looked in {folder},"),
            ("--steps with a trace", (trace, "--steps", "9"), 1, None,
             "--steps is for a recording (key script), not a trace"),
        ]
        for name, args, status, steps, message in cases:
            with self.subTest(name):
                done = run_report(*args, "--json")
                self.assertEqual(done.returncode, status, done.stderr)
                if steps is not None:
                    self.assertEqual(json.loads(done.stdout)["steps"], steps)
                if message is None:
                    self.assertEqual(done.stderr, "")
                else:
                    self.assertIn(message, done.stderr)
                    self.assertEqual(len(done.stderr.splitlines()), 1)
                self.assertNotIn("bathysim-report-", done.stderr)  # no scratch folder named


if __name__ == "__main__":
    unittest.main()
