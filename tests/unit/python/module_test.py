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
import time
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

    def test_a_key_script_gives_the_runners_trace(self):
        folder = os.path.join(self.tmp.name, "keys")
        os.mkdir(folder)
        with bathysim.Sim(data_dir=folder, keys=SCRIPT, trace=os.path.join(folder, "trace.jsonl")) as sim:
            self.assertEqual(sim.step(STEPS), "ok")
        for name in ("trace.jsonl", "apisave.sub"):
            with open(os.path.join(self.runner_dir, name), "rb") as a, open(os.path.join(folder, name), "rb") as b:
                self.assertTrue(a.read() == b.read(), name)

    def test_a_snapshot_restored_runs_on_to_the_runners_frame(self):
        folder = os.path.join(self.tmp.name, "snapshot")
        os.mkdir(folder)
        screen = matplotlib.image.imread(os.path.join(self.runner_dir, "screen.png"))[:, :, :3]
        expected = np.rint(screen * 255).astype(np.uint8)
        with bathysim.Sim(data_dir=folder, keys=SCRIPT) as sim, bathysim.Sim(data_dir=folder, keys=SCRIPT) as other:
            sim.step(100)
            snapshot = sim.snapshot()
            self.assertGreater(snapshot.size, 640 * 480)
            depths = sim.run(STEPS - 100, ["depth"])["depth"]
            for restored in (sim, other):
                restored.restore(snapshot)
                self.assertEqual(restored.steps, 100)
                np.testing.assert_array_equal(restored.run(STEPS - 100, ["depth"])["depth"], depths)
                np.testing.assert_array_equal(restored.rgb(), expected)
            sim.close()
            with self.assertRaises(bathysim.Error) as raised:
                sim.restore(snapshot)
            self.assertEqual(raised.exception.status, "BATHYSIM_ERROR_ENDED")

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

    def test_a_subclass_and_a_str_subclass_key_step_and_read_as_the_plain_ones(self):
        class Field(str):
            pass

        class Logged(bathysim.Sim):
            pass

        readings = []
        for sim in (bathysim.Sim(), Logged()):
            with sim:
                sim.press("Enter")
                words = [sim.step() for _ in range(30)]
                readings.append((words, sim.state["depth"], sim.state[Field("heading")], sim.steps))
        self.assertEqual(readings[0], readings[1])
        self.assertEqual(readings[0][0], ["ok"] * 30)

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
                # The prompt takes 8 characters: "experime" would be saved without a word.
                (lambda: sim.save("experiment1"), "BATHYSIM_ERROR_ARGUMENT", "name too long: 8 characters at most"),
                (lambda: sim.step(2 ** 64), "BATHYSIM_ERROR_ARGUMENT", "out of range"),
                (lambda: sim.step("10"), "BATHYSIM_ERROR_ARGUMENT", "must be an int"),
                (lambda: sim.run(-1, ["depth"]), "BATHYSIM_ERROR_ARGUMENT", "negative"),
                (lambda: sim.run(10 ** 14, ["depth"]), "BATHYSIM_ERROR_ARGUMENT", "depth"),
                (lambda: bathysim.Sim(scenario=42), "BATHYSIM_ERROR_ARGUMENT", "int"),
                (lambda: bathysim.Sim(trace=7), "BATHYSIM_ERROR_ARGUMENT", "trace must be a str"),
                (lambda: sim.press(5), "BATHYSIM_ERROR_ARGUMENT", "the key must be a str"),
                (lambda: sim.run(3, "depth"), "BATHYSIM_ERROR_ARGUMENT", "list of field names"),
                (lambda: sim.state[3], "BATHYSIM_ERROR_ARGUMENT", "a field name must be a str"),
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


class LibraryFaults(unittest.TestCase):
    def test_outputs_onto_the_recording_played_or_the_key_script_are_refused_before_anything_is_written(self):
        with tempfile.TemporaryDirectory() as folder:
            recording = os.path.join(folder, "dive.keys")
            with bathysim.Sim(data_dir=folder, record=recording) as sim:
                sim.press("Enter")
                sim.step(20)
            with open(recording, "rb") as f:
                recorded = f.read()
            same_by_another_path = os.path.join(folder, ".", "dive.keys")
            for options in ({"replay": recording, "trace": recording},
                            {"replay": recording, "record": same_by_another_path},
                            {"keys": recording, "trace": recording}):
                with self.assertRaises(bathysim.Error) as caught:
                    bathysim.Sim(data_dir=folder, **options)
                self.assertEqual(caught.exception.status, "BATHYSIM_ERROR_FILE", options)
                self.assertIn("dive.keys", str(caught.exception))
                with open(recording, "rb") as f:
                    self.assertEqual(f.read(), recorded, options)
            self.assertEqual(sorted(os.listdir(folder)), ["dive.keys"])

    def test_ctrl_c_stops_step_and_run_within_a_tenth_of_a_second_and_the_sim_goes_on(self):
        calls = {"step": lambda sim: sim.step(3_000_000), "run": lambda sim: sim.run(3_000_000, ["depth"])}
        for name, call in calls.items():
            sim = bathysim.Sim()
            sim.press("Enter")
            sent = []

            def interrupt():
                sent.append(time.monotonic())
                os.kill(os.getpid(), signal.SIGINT)

            timer = threading.Timer(0.3, interrupt)
            timer.start()
            try:
                call(sim)
                self.fail(f"{name} ran to its end")
            except KeyboardInterrupt:
                caught = time.monotonic()
            timer.join()
            self.assertLess(caught - sent[0], 0.1, name)
            stopped_at = sim.steps
            self.assertGreater(stopped_at, 0)
            self.assertLess(stopped_at, 3_000_000)
            self.assertEqual(sim.step(3), "ok")
            self.assertEqual(sim.steps, stopped_at + 3)
            sim.close()


class Scenarios(unittest.TestCase):
    SHIPPED = ("setup", "vents", "trench", "sonar")

    def test_shipped_scenarios_read_and_write_back_byte_for_byte(self):
        data = os.path.join(SOURCE, "data")
        with tempfile.TemporaryDirectory() as folder:
            for name in self.SHIPPED:
                scenario = bathysim.Scenario.read(os.path.join(data, name + ".sub"))
                self.assertEqual((scenario.name, scenario.warning), (name, ""))
                written = os.path.join(folder, name + ".sub")
                scenario.write(written)
                with open(written, "rb") as a, open(os.path.join(data, name + ".sub"), "rb") as b:
                    self.assertTrue(a.read() == b.read(), name)
                self.assertEqual(bathysim.Scenario.load(name), scenario)
        setup = bathysim.Scenario.load("setup")
        self.assertEqual((setup.seafloor_name, setup.north, setup.east, setup.depth, setup.sea_state),
                         ("ocean", 50.0, np.float32(38.6), 0.0, 2.0))
        self.assertEqual(len(setup.contacts), 15)
        self.assertEqual((setup.contacts[0].north, setup.contacts[0].depth), (58.0, 60.0))

    def test_a_scenario_made_in_code_runs_as_the_same_file_would(self):
        scenario = bathysim.Scenario.load("setup")
        scenario.name = "deep"
        scenario.depth, scenario.heading, scenario.sea_state, scenario.random_seed = 120.0, 0.5, 4, 99
        scenario.contacts[2].depth = 140.0
        with tempfile.TemporaryDirectory() as folder:
            scenario.write(os.path.join(folder, "deep.sub"))
            traces = []
            for given in ("deep", scenario):
                trace = os.path.join(folder, f"t{len(traces)}.jsonl")
                with bathysim.Sim(scenario=given, data_dir=folder, trace=trace) as sim:
                    self.assertAlmostEqual(sim.state["depth"], 120.0)
                    sim.press("Enter")
                    sim.step(50)
                with open(trace, "rb") as f:
                    traces.append(f.read())
            self.assertTrue(traces[0] == traces[1])
            self.assertIn(b'"scenario_name":"deep"', traces[0])
            self.assertEqual(sorted(os.listdir(folder)), ["deep.sub", "t0.jsonl", "t1.jsonl"])

    def test_what_is_not_a_scenario_is_an_error(self):
        with tempfile.TemporaryDirectory() as folder:
            broken = os.path.join(folder, "broken.sub")
            with open(broken, "w", encoding="utf-8") as f:
                f.write(" 1957 ,ocean, fifty , 38.6 , 1.570796 , 0 , 0\n")
            cases = [
                (lambda: bathysim.Scenario.read(os.path.join(SOURCE, "data", "ocean.sub")), "seafloor"),
                (lambda: bathysim.Scenario.read(broken), "broken.sub"),
                (lambda: bathysim.Scenario.read(os.path.join(folder, "none.sub")), "no such file"),
                (lambda: bathysim.Scenario(warp=9), "warp"),
                (lambda: bathysim.Scenario(depth="deep").write(broken), "not a number"),
                (lambda: bathysim.Scenario(depth=float("nan")).text(), "finite"),
                (lambda: bathysim.Sim(scenario=bathysim.Scenario(name="waytoolong")), "name too long"),
            ]
            for call, named in cases:
                with self.assertRaises(bathysim.Error) as caught:
                    call()
                self.assertIn(named, str(caught.exception))


class Fields(unittest.TestCase):
    def test_every_field_says_its_unit_and_meaning_and_the_panels_unit_where_it_differs(self):
        fields = {field.name: field for field in bathysim.fields()}
        self.assertEqual([f.name for f in bathysim.fields()], bathysim.Sim().state.keys())
        self.assertEqual([name for name, field in fields.items() if not field.meaning], [])
        for name, said in (("heading", "degrees"), ("fore_trim", "/100"), ("centre_pod_power", "2750"),
                           ("left_pod_power", "5490"), ("battery_charge", "kC"), ("depth", "m")):
            self.assertIn(said, fields[name].unit, name)
        name, kind, shape = fields["contact_view"]  # still the (name, type, shape) it was
        self.assertEqual((name, kind, shape), ("contact_view", "float32", (15, 4)))


if __name__ == "__main__":
    unittest.main()
