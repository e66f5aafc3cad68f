"""The bathysim module against the headless runner and on bad input.

Run with Debian's python3, PYTHONPATH holding build/python, BATHYSIM_RUNNER
the runner and BATHYSIM_SOURCE_DIR the source tree (ctest sets them).
"""
import gc
import json
import os
import resource
import signal
import subprocess
import sys
import tempfile
import textwrap
import threading
import unittest

import matplotlib.image
import numpy as np

import bathysim

RUNNER = os.environ.get("BATHYSIM_RUNNER", "bathysim-run")
SOURCE = os.environ.get("BATHYSIM_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", "..", ".."))
SCRIPT = os.path.join(SOURCE, "tests", "fixtures", "api", "every_sensor.keys")
STEPS = 240


def script_lines(path):
    with open(path, encoding="utf-8") as f:
        lines = [line.strip() for line in f]
    for line in lines:
        if line and not line.startswith("#"):
            step, key = line.split(" ", 1)
            yield int(step), key


class AgainstTheRunner(unittest.TestCase):
    """The same keys at the same steps as a key script."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.runner_dir = os.path.join(cls.tmp.name, "runner")
        os.mkdir(cls.runner_dir)
        subprocess.run([RUNNER, "--steps", str(STEPS), "--dir", cls.runner_dir, "--keys", SCRIPT,
                        "--trace", os.path.join(cls.runner_dir, "trace.jsonl"),
                        "--screenshot", os.path.join(cls.runner_dir, "screen.png"),
                        "--text", os.path.join(cls.runner_dir, "text.txt")], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def play(self, name, trace=None):
        """The script through Python; its save ("=", the name, Enter) by save()."""
        folder = os.path.join(self.tmp.name, name)
        os.mkdir(folder)
        sim = bathysim.Sim(data_dir=folder, trace=trace and os.path.join(folder, trace))
        lines = list(script_lines(SCRIPT))
        skip = 0
        for i, (step, key) in enumerate(lines):
            if skip:
                skip -= 1
                continue
            while sim.steps < step:
                self.assertEqual(sim.step(min(step - sim.steps, 7)), "ok")
            if key == "=":
                sim.save(lines[i + 1][1].strip('"'))
                skip = 2
            else:
                sim.press(key)
        sim.step(STEPS - sim.steps)
        return sim, folder

    def test_trace_frame_text_and_save_are_the_runners(self):
        sim, folder = self.play("python", trace="trace.jsonl")
        self.assertEqual(sim.steps, STEPS)
        screen = matplotlib.image.imread(os.path.join(self.runner_dir, "screen.png"))[:, :, :3]
        expected = np.rint(screen * 255).astype(np.uint8)
        np.testing.assert_array_equal(sim.rgb(), expected)
        palette = np.array(bathysim.PALETTE, dtype=np.uint8)
        np.testing.assert_array_equal(palette[sim.frame()], expected)
        with open(os.path.join(self.runner_dir, "text.txt"), encoding="utf-8") as f:
            self.assertEqual(sim.text(), f.read())
        sim.close()
        with open(os.path.join(self.runner_dir, "trace.jsonl"), "rb") as f:
            runner_trace = f.read()
        with open(os.path.join(folder, "trace.jsonl"), "rb") as f:
            self.assertTrue(f.read() == runner_trace, "the traces differ")
        for name in ("apisave.sub",):
            with open(os.path.join(self.runner_dir, name), "rb") as a, open(os.path.join(folder, name), "rb") as b:
                self.assertEqual(a.read(), b.read())

    def test_run_gives_the_traces_values_as_columns(self):
        with open(os.path.join(self.runner_dir, "trace.jsonl"), encoding="utf-8") as f:
            traced = [json.loads(line) for line in f]
        folder = os.path.join(self.tmp.name, "columns")
        os.mkdir(folder)
        names = ["depth", "speed", "battery_charge", "centre_of_gravity", "fast_run", "contact_view", "leak_rate"]
        got = {name: [] for name in names}
        with bathysim.Sim(data_dir=folder) as sim:
            lines = list(script_lines(SCRIPT))
            for step, key in lines:
                if step > sim.steps:
                    for name, column in sim.run(step - sim.steps, names).items():
                        got[name].append(column)
                sim.press(key)
            for name, column in sim.run(STEPS - sim.steps, names).items():
                got[name].append(column)
        columns = {name: np.concatenate(parts) for name, parts in got.items()}
        self.assertEqual(columns["depth"].dtype, np.float32)
        self.assertEqual(columns["centre_of_gravity"].dtype, np.float64)
        self.assertEqual(columns["fast_run"].dtype, np.int16)
        self.assertEqual(columns["contact_view"].shape, (STEPS, 15, 4))
        for name in names:
            expected = np.array([line[name] for line in traced], dtype=columns[name].dtype)
            np.testing.assert_array_equal(columns[name], expected, err_msg=name)


class LiveViews(unittest.TestCase):

    def test_frame_and_arrays_share_the_simulators_memory_and_keep_it_alive(self):
        sim = bathysim.Sim(scenario="sonar")
        frame = sim.frame()
        self.assertEqual((frame.shape, frame.dtype), ((480, 640), np.uint8))
        self.assertFalse(frame.flags.writeable)
        before = frame.copy()
        ranges = sim.state["contact_view"]
        first = ranges.copy()
        sim.press("Enter")
        sim.press("s")
        sim.step(40)
        self.assertGreater(np.count_nonzero(frame != before), 1000)
        self.assertFalse(np.array_equal(ranges, first))
        np.testing.assert_array_equal(frame, sim.frame())
        depth = sim.state["depth"]
        self.assertIsInstance(depth, float)
        self.assertIsInstance(sim.state["fast_run"], int)
        self.assertEqual(sim.state["scenario_name"], "sonar")
        self.assertEqual([name for name, _, _ in sim.state.fields], list(sim.state))
        self.assertEqual(sim.state.keys(), list(sim.state))
        self.assertIn(("contact_view", "float32", (15, 4)), sim.state.fields)
        del sim
        gc.collect()
        self.assertEqual(frame.shape, (480, 640))
        self.assertGreater(int(frame.sum()), 0)

    def test_waiting_and_the_end(self):
        with bathysim.Sim() as sim:
            sim.step(5)
            sim.press("x")
            self.assertEqual(sim.step(3), "waiting")
            self.assertTrue(sim.waiting)
            self.assertEqual(sim.steps, 5)
            sim.press("a")
            self.assertEqual(sim.step(3), "ok")
            self.assertEqual(sim.steps, 8)
            sim.press("Esc")
            self.assertEqual(sim.step(3), "ended")
            self.assertTrue(sim.ended)
            self.assertEqual(sim.exit_status, 0)

    def test_a_call_from_another_thread_during_a_step_is_an_error_not_a_crash(self):
        with bathysim.Sim() as sim:
            sim.press("Enter")
            worker = threading.Thread(target=lambda: [sim.step(2000) for _ in range(50)])
            worker.start()
            refused = []
            while worker.is_alive() and not refused:
                for call in (lambda: sim.press("F5"), lambda: sim.state["key"], lambda: sim.step()):
                    try:
                        call()
                    except bathysim.Error as error:
                        refused.append(error.status)
            worker.join()
            self.assertEqual(refused[:1], ["BATHYSIM_ERROR_STATE"])
            self.assertEqual(sim.step(), "ok")

    def test_replay_of_a_recording_made_through_python(self):
        with tempfile.TemporaryDirectory() as folder:
            record = os.path.join(folder, "dive.keys")
            with bathysim.Sim(scenario="trench", data_dir=folder, record=record,
                              trace=os.path.join(folder, "a.jsonl")) as sim:
                sim.press("Enter")
                sim.step(25)
                sim.press("Home")
                sim.step(25)
            played = bathysim.replay(record, data_dir=folder, trace=os.path.join(folder, "b.jsonl"))
            self.assertEqual(played.steps, 50)
            played.close()
            with open(os.path.join(folder, "a.jsonl"), "rb") as a, open(os.path.join(folder, "b.jsonl"), "rb") as b:
                self.assertEqual(a.read(), b.read())


class BadInput(unittest.TestCase):
    """Each a bathysim.Error naming the fault; nothing left behind."""

    def test_each_failure_is_an_error_with_its_status(self):
        with tempfile.TemporaryDirectory() as folder:
            trace = os.path.join(folder, "t.jsonl")
            with self.assertRaises(bathysim.Error) as caught:
                bathysim.Sim(scenario="atlantis", data_dir=folder, trace=trace,
                             record=os.path.join(folder, "r.keys"))
            self.assertEqual(caught.exception.status, "BATHYSIM_ERROR_SCENARIO")
            self.assertIn("atlantis", str(caught.exception))
            self.assertEqual(os.listdir(folder), [])
            with self.assertRaises(bathysim.Error) as caught:
                bathysim.replay(os.path.join(folder, "none.keys"))
            self.assertEqual(caught.exception.status, "BATHYSIM_ERROR_FILE")
            with self.assertRaises(bathysim.Error):
                bathysim.Sim(data_dir=os.path.join(folder, "missing"))
            with self.assertRaises(bathysim.Error) as caught:
                bathysim.Sim(data_dir=folder, trace=os.path.join(folder, "t.jsonl\0.keys"))
            self.assertEqual(caught.exception.status, "BATHYSIM_ERROR_ARGUMENT")
            self.assertEqual(os.listdir(folder), [])

            sim = bathysim.Sim(data_dir=folder)
            cases = [
                (lambda: sim.press("Hyper+F13"), "BATHYSIM_ERROR_KEY", "Hyper+F13"),
                (lambda: sim.state["warp_factor"], "BATHYSIM_ERROR_FIELD", "warp_factor"),
                (lambda: sim.run(10, ["depth", "warp_factor"]), "BATHYSIM_ERROR_FIELD", "warp_factor"),
                (lambda: sim.run(10, ["key"]), "BATHYSIM_ERROR_FIELD", "key"),
                (lambda: sim.save("no/such"), "BATHYSIM_ERROR_FILE", "no/such"),
                (lambda: sim.press("Esc\0x"), "BATHYSIM_ERROR_ARGUMENT", "NUL"),
                (lambda: sim.state["depth\0x"], "BATHYSIM_ERROR_ARGUMENT", "NUL"),
                (lambda: sim.save("late\0x"), "BATHYSIM_ERROR_ARGUMENT", "NUL"),
            ]
            for call, status, named in cases:
                with self.assertRaises(bathysim.Error) as caught:
                    call()
                self.assertEqual(caught.exception.status, status)
                self.assertIn(named, str(caught.exception))
            self.assertEqual(sim.steps, 0)
            sim.press("Esc")
            self.assertEqual(sim.step(), "ended")
            for call in (lambda: sim.step(), lambda: sim.press("a"), lambda: sim.save("late"),
                         lambda: sim.run(3, ["depth"])):
                with self.assertRaises(bathysim.Error) as caught:
                    call()
                self.assertEqual(caught.exception.status, "BATHYSIM_ERROR_ENDED")
            self.assertEqual(os.listdir(folder), [])
            self.assertIsInstance(sim.state["depth"], float)
            quitting = bathysim.Sim(data_dir=folder)
            quitting.press("Esc")  # handled before the save: nothing saved, and said so
            with self.assertRaises(bathysim.Error) as caught:
                quitting.save("late")
            self.assertEqual(caught.exception.status, "BATHYSIM_ERROR_ENDED")
            self.assertEqual(os.listdir(folder), [])

    def test_a_trace_that_cannot_be_written_is_an_error_of_the_call(self):
        # The full disk is a file-size limit on a child interpreter.
        child = textwrap.dedent("""
            import os, sys, bathysim
            sim = bathysim.Sim(data_dir=sys.argv[1], trace=os.path.join(sys.argv[1], "t.jsonl"))
            try:
                sim.step(2000)
            except bathysim.Error as error:
                print(error.status, error)
            print(sim.steps, sim.step(5), os.listdir(sys.argv[1]))
            sim.close()
            try:
                with bathysim.Sim(data_dir=sys.argv[1], trace=os.path.join(sys.argv[1], "w.jsonl")) as sim:
                    sim.step(5)  # written at the close
            except bathysim.Error as error:
                print(error.status, error)
            """)

        def limited():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (1000, 1000))

        with tempfile.TemporaryDirectory() as folder:
            done = subprocess.run([sys.executable, "-c", child, folder], preexec_fn=limited,
                                  capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        failed, after, at_close = done.stdout.splitlines()
        self.assertRegex(failed, r"^BATHYSIM_ERROR_FILE .*t\.jsonl: cannot write the trace \(disk full\)")
        self.assertEqual(after, "2000 ok []")
        self.assertRegex(at_close, r"^BATHYSIM_ERROR_FILE .*w\.jsonl: cannot write the trace \(disk full\) after step 5$")


if __name__ == "__main__":
    unittest.main()
