"""The runner's sound (--audio), measured as a listener would hear it.

Each case writes a small scenario on the default sea's seafloor, runs
bathysim-run with a key script, and measures the WAV with numpy against
the trace of the same run. Run by ctest with Debian's python3;
BATHYSIM_RUNNER names the runner, BATHYSIM_SOURCE_DIR the source tree.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import wave

import numpy as np

SOURCE = os.environ.get("BATHYSIM_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
RUNNER = os.environ.get("BATHYSIM_RUNNER", os.path.join(SOURCE, "build", "bin", "bathysim-run"))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
from subfile import scenario_text  # noqa: E402

RATE = 16000
STEP = 4000
CRUISER = 8.7e-05
SOURCE_SIGNATURE = 2e-04
GRID_SCALE = 500.0  # metres per grid unit of the default sea
# Where the vehicle lies in these cases: 4000 m of water, far from every edge.
HOME = (88.0, 10.0)
FULL_SCALE = 32767


def obstacle(k):
    """A silent contact out of the way, in a corner of the sea."""
    return [-1, 5.0 + k, 95.0, 0, 100, 0]


def scenario(contacts=(), depth=400.0, sea_state=0, heading=0.0):
    contacts = list(contacts)
    contacts += [obstacle(k) for k in range(15 - len(contacts))]
    return [[2024, "ocean", HOME[0], HOME[1], heading, depth, 0],
            [26000, 26000, 815000, 0, sea_state, 80, 3000],
            [0, 0, 0, 0, 0]] + contacts + [[0, 0, 0]]


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def dbfs(samples):
    rms = np.sqrt(np.mean(np.square(samples.astype(float) / FULL_SCALE)))
    return 20 * np.log10(rms + 1e-12)


class Run:
    """One run of the runner: its WAV as steps of samples, and its trace."""

    def __init__(self, folder, name, lines, keys, steps):
        with open(os.path.join(folder, name + ".sub"), "w", newline="") as f:
            f.write(scenario_text(lines))
        key_file = os.path.join(folder, name + ".keys")
        with open(key_file, "w") as f:
            f.write("\n".join("%d %s" % k for k in keys) + "\n")
        wav = os.path.join(folder, name + ".wav")
        trace = os.path.join(folder, name + ".jsonl")
        subprocess.run([RUNNER, "--dir", folder, "--scenario", name, "--keys", key_file,
                        "--steps", str(steps), "--audio", wav, "--trace", trace], check=True)
        with wave.open(wav) as w:
            assert (w.getnchannels(), w.getsampwidth(), w.getframerate()) == (1, 2, RATE)
            samples = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
        self.steps = samples.reshape(-1, STEP)
        with open(trace) as f:
            self.trace = [json.loads(line) for line in f]
        assert len(self.trace) == len(self.steps) == steps

    def step(self, k):
        """The samples of step k (1 is the first)."""
        return self.steps[k - 1]


class SoundTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="bathysim-sound-")
        shutil.copy(os.path.join(SOURCE, "data", "ocean.sub"), cls.folder)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def run_case(self, name, lines, keys, steps):
        return Run(self.folder, name, lines, keys, steps)

    def test_sound_leaves_the_run_unchanged(self):
        # The README's first dive, with and without its sound.
        replay = os.path.join(SOURCE, "tools", "first-dive.keys")
        data = os.path.join(SOURCE, "data")
        outputs = {}
        for sound in (False, True):
            prefix = os.path.join(self.folder, "first-%s" % sound)
            command = [RUNNER, "--dir", data, "--replay", replay, "--trace", prefix + ".jsonl",
                       "--screenshot", prefix + ".png"]
            if sound:
                command += ["--audio", prefix + ".wav"]
            subprocess.run(command, check=True)
            outputs[sound] = [read_bytes(prefix + ext) for ext in (".jsonl", ".png")]
        self.assertEqual(outputs[False][0], outputs[True][0], "trace")
        self.assertEqual(outputs[False][1], outputs[True][1], "screenshot")
        wav = read_bytes(os.path.join(self.folder, "first-True.wav"))
        steps = outputs[True][0].count(b"\n")
        self.assertEqual(len(wav), 44 + 2 * STEP * steps)

    def test_a_run_stopped_by_a_signal_keeps_its_sound_in_whole_steps(self):
        # The WAV is whole at every moment: its header takes in whole steps,
        # the same samples as a run that stopped there.
        import signal
        import time
        data = os.path.join(SOURCE, "data")
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(sig.name):
                wav = os.path.join(self.folder, "stopped-%s.wav" % sig.name)
                runner = subprocess.Popen([RUNNER, "--dir", data, "--steps", "500000", "--audio", wav])
                while not os.path.exists(wav) or os.path.getsize(wav) < 44 + 2 * STEP * 40:
                    time.sleep(0.01)
                runner.send_signal(sig)
                self.assertEqual(runner.wait(), -sig)
                with wave.open(wav) as w:
                    frames = w.getnframes()
                self.assertEqual(frames % STEP, 0)
                self.assertGreaterEqual(frames, 40 * STEP)
                whole = os.path.join(self.folder, "whole-%s.wav" % sig.name)
                subprocess.run([RUNNER, "--dir", data, "--steps", str(frames // STEP), "--audio", whole],
                               check=True)
                self.assertEqual(read_bytes(wav)[:44 + 2 * frames], read_bytes(whole))

    def test_the_beam_brings_a_contact_up_as_the_cursor_reaches_it(self):
        # A cruiser 2 km due east, heading away; the cursor starts at 0 and
        # is turned onto 90 degrees between steps 20 and 21.
        east = HOME[1] + 2000 / GRID_SCALE
        lines = scenario([[CRUISER, HOME[0], east, 3.0, 400, 1.570796]])
        keys = [(0, "s")] + [(20, ".")] * 90
        run = self.run_case("beam", lines, keys, 40)
        self.assertEqual(run.trace[19]["cursor_bearing"], 0)
        self.assertEqual(run.trace[20]["cursor_bearing"], 90)
        off, on = dbfs(run.step(15)), dbfs(run.step(30))
        self.assertGreaterEqual(on - off, 10, "off the beam %.1f dBFS, on it %.1f" % (off, on))
        self.assertGreater(off, -70, "90 degrees off is faint but not gone")

    def test_a_cruisers_blade_rate_follows_its_speed(self):
        for speed in (2.0, 4.0):
            with self.subTest(speed=speed):
                east = HOME[1] + 2000 / GRID_SCALE
                lines = scenario([[CRUISER, HOME[0], east, speed, 400, 1.570796]])
                run = self.run_case("blade", lines, [(0, "s")] + [(0, ".")] * 90, 200)
                samples = run.steps[10:].reshape(-1).astype(float)
                # The envelope: the rectified sound averaged over 10 ms.
                envelope = np.convolve(np.abs(samples), np.ones(160) / 160, mode="valid")
                envelope = envelope[::40] - envelope.mean()  # 400 a second
                spectrum = np.abs(np.fft.rfft(envelope * np.hanning(len(envelope))))
                freqs = np.fft.rfftfreq(len(envelope), 40 / RATE)
                band = (freqs > 1) & (freqs < 30)
                peak = freqs[band][np.argmax(spectrum[band])]
                # Five blades, a third of a revolution a metre.
                self.assertAlmostEqual(peak, 5 * speed / 3, delta=0.15)

    def test_silence_with_the_passive_sonar_off(self):
        # The shipped sonar scenario's contacts all about; the passive sonar
        # is on for steps 1..40 only.
        data = os.path.join(SOURCE, "data")
        for name in ("sonar.sub",):
            shutil.copy(os.path.join(data, name), self.folder)
        with open(os.path.join(self.folder, "sonar.sub"), newline="") as f:
            lines = f.read()
        self.assertIn("ocean", lines)
        keys = os.path.join(self.folder, "silence.keys")
        with open(keys, "w") as f:
            f.write("0 s\n40 s\n")
        wav = os.path.join(self.folder, "silence.wav")
        subprocess.run([RUNNER, "--dir", self.folder, "--scenario", "sonar", "--keys", keys,
                        "--steps", "120", "--audio", wav], check=True)
        with wave.open(wav) as w:
            steps = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").reshape(-1, STEP)
        self.assertGreater(dbfs(steps[:40]), -50)
        self.assertLess(dbfs(steps[40:]), -60)

    def test_a_ping_every_ping_step_and_its_echo_after_two_way_travel(self):
        # A moored source 150 m north; pings every 4 steps ("v" once).
        north = HOME[0] + 150 / GRID_SCALE
        lines = scenario([[SOURCE_SIGNATURE, north, HOME[1], 0, 400, 0]])
        run = self.run_case("ping", lines, [(0, "a"), (0, "v")], 40)
        horizontal = abs(north - HOME[0]) * GRID_SCALE + 0.001
        expected = 2 * horizontal / 1500
        pings = 0
        for k, record in enumerate(run.trace, start=1):
            samples = run.step(k).astype(float) / FULL_SCALE
            start = dbfs(run.step(k)[:480])
            if record["ping_due"] != 1:
                self.assertLess(dbfs(run.step(k)), -60, "step %d pings out of turn" % k)
                continue
            pings += 1
            self.assertGreater(start, -20, "step %d has no ping" % k)
            self.assertEqual(record["contact_detected"][0], 1)
            # The echo: the burst that matches the ping best after it.
            template = samples[:480]
            match = np.correlate(samples[480:], template, mode="valid")
            delay = (480 + int(np.argmax(match))) / RATE
            self.assertAlmostEqual(delay, expected, delta=0.002)
        self.assertEqual(pings, 10)

    def test_the_fast_run_is_silent(self):
        lines = scenario([[CRUISER, HOME[0], HOME[1] + 4, 3.0, 400, 1.570796]])
        # The key that ends the fast run does nothing else.
        run = self.run_case("fast", lines, [(0, "s"), (10, "Space"), (60, "s")], 80)
        fast = [k for k, r in enumerate(run.trace, start=1) if r["fast_run"] == 1]
        self.assertGreater(len(fast), 20)
        for k in fast:
            self.assertFalse(run.step(k).any(), "step %d sounds in the fast run" % k)
        self.assertGreater(dbfs(run.step(fast[-1] + 5)), -60, "the sound comes back")

    def test_no_clipping_at_sea_state_12_and_full_speed(self):
        # At the surface in the roughest sea, full ahead, every sonar on,
        # then diving with the centre pod.
        ahead = 1.570796
        lines = scenario([[CRUISER, HOME[0] + 0.5, HOME[1] + 0.5, 9.0, 20, 0]],
                         depth=0, sea_state=12, heading=ahead)
        keys = [(0, "s"), (0, "a"), (0, "Enter")] + [(200, "F5")] * 60
        run = self.run_case("storm", lines, keys, 600)
        peak = int(np.max(np.abs(run.steps.astype(int))))
        self.assertLess(peak, FULL_SCALE, "clipped")
        self.assertGreater(max(r["speed"] for r in run.trace), 10)
        self.assertGreater(dbfs(run.steps), -20, "loud enough to have been at risk")


if __name__ == "__main__":
    unittest.main()
