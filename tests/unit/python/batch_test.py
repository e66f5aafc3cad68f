"""The batch and the vector environment: a batch's columns and frames are
lone Sims' with the same keys bit for bit, through its steps and resets;
Ctrl+C stops a long run or step within a tenth of a second and the batch
goes on as lone Sims would; DiveVectorEnv is N
DiveEnvs with the same seeds and actions (their infos' figures too),
autoreset included. Run as module_test.py is.
"""
import os
import signal
import threading
import time
import unittest

import numpy as np

import bathysim
from bathysim.env import ACTIONS, DiveEnv, DiveVectorEnv

FIELDS = ["depth", "speed", "heading", "on_bottom", "battery_charge"]
# Each simulator's first keys: a course of its own.
KEYS = [[], ["Enter"], ["Enter", "5", "5"], ["F1", "Right", "Right"]]


class BatchColumns(unittest.TestCase):
    def test_columns_equal_lone_sims_through_steps_and_a_reset(self):
        lone = []
        for keys in KEYS:
            sim = bathysim.Sim()
            for key in keys:
                sim.press(key)
            lone.append(sim)
        with bathysim.Batch(len(KEYS), threads=3) as batch:
            for i, keys in enumerate(KEYS):
                for key in keys:
                    batch.press(i, key)
            # Long enough to be one call on a thread of its own; the later ones short.
            columns = batch.run(1200, FIELDS)
            for name in FIELDS:
                self.assertEqual(columns[name].shape, (len(KEYS), 1200))
            for i, sim in enumerate(lone):
                expected = sim.run(1200, FIELDS)
                for name in FIELDS:
                    self.assertEqual(columns[name].dtype, expected[name].dtype, name)
                    self.assertTrue(np.array_equal(columns[name][i], expected[name]), (i, name))
            # Each its own count (negative: left alone), then simulator 2 afresh on another sea.
            self.assertEqual(batch.step([7, -1, 0, 1500]), ["ok"] * 4)
            self.assertEqual(batch.steps, [1207, 1200, 1200, 2700])
            batch.reset(2, "trench")
            lone[0].step(7)
            lone[2] = bathysim.Sim("trench")
            lone[3].step(1500)
            columns = batch.run(20, FIELDS)
            for i, sim in enumerate(lone):
                expected = sim.run(20, FIELDS)
                for name in FIELDS:
                    self.assertTrue(np.array_equal(columns[name][i], expected[name]), (i, name))
            # The batch's own start put back in place; every frame at once.
            batch.reset(1)
            self.assertEqual(batch.steps[1], 0)
            lone[1] = bathysim.Sim()
            for sim, i in ((lone[1], 1), (lone[3], 3)):
                sim.press("Enter")
                batch.press(i, "Enter")
            columns = batch.run(30, FIELDS)
            for i, sim in enumerate(lone):
                expected = sim.run(30, FIELDS)
                for name in FIELDS:
                    self.assertTrue(np.array_equal(columns[name][i], expected[name]), (i, name))
            frames = batch.frames()
            self.assertEqual((frames.shape, frames.dtype), ((len(KEYS), 480, 640), np.uint8))
            for i, sim in enumerate(lone):
                self.assertTrue(np.array_equal(frames[i], sim.frame()), i)
            mine = np.zeros_like(frames)
            self.assertIs(batch.frames(out=mine), mine)
            self.assertTrue(np.array_equal(mine, frames))
            with self.assertRaises(bathysim.Error):
                batch.frames(out=np.zeros((len(KEYS), 480, 641), dtype=np.uint8))

    def test_a_wait_leaves_nan_rows_and_faults_are_errors(self):
        with bathysim.Batch(2, threads=2) as batch:
            batch.press(1, "=")  # the save prompt waits for a name
            self.assertEqual(batch.run(0, ["depth"])["depth"].shape, (2, 0))
            columns = batch.run(4, ["depth", "on_bottom"])
            self.assertEqual(batch.waiting, [False, True])
            self.assertFalse(np.isnan(columns["depth"][0]).any())
            self.assertTrue(np.isnan(columns["depth"][1]).all())
            for call in (lambda: batch.press(2, "Enter"), lambda: batch.run(1, ["contact_depth"]),
                         lambda: batch.run(1, "depth"), lambda: batch.reset(0, "nosuch"),
                         lambda: batch.step([1])):
                with self.assertRaises(bathysim.Error):
                    call()
            # A failed reset leaves the default start in the slot, ready to step.
            self.assertEqual(batch.steps[0], 0)
            self.assertEqual(batch.step(1), ["ok", "waiting"])
        with self.assertRaises(bathysim.Error):
            batch.step(1)
        with self.assertRaises(bathysim.Error):
            bathysim.Batch(0)

    def test_ctrl_c_stops_a_long_call_within_a_tenth_of_a_second_and_the_batch_goes_on(self):
        # Three simulators on two threads (their steps taken in chunks), each its own course.
        batch = bathysim.Batch(3, threads=2)
        lone = [bathysim.Sim() for _ in range(3)]
        for i, keys in enumerate(KEYS[1:]):
            for key in keys:
                batch.press(i, key)
                lone[i].press(key)
        for name, call in (("step", lambda: batch.step(3_000_000)),
                           ("run", lambda: batch.run(3_000_000, FIELDS))):
            sent = []

            def interrupt():
                sent.append(time.monotonic())
                os.kill(os.getpid(), signal.SIGINT)

            before = batch.steps
            timer = threading.Timer(0.3, interrupt)
            timer.start()
            try:
                call()
                self.fail(f"{name} ran to its end")
            except KeyboardInterrupt:
                caught = time.monotonic()
            timer.join()
            self.assertLess(caught - sent[0], 0.1, name)
            for i, sim in enumerate(lone):
                self.assertGreater(batch.steps[i], before[i], name)
                sim.step(batch.steps[i] - before[i])
            # Each stopped between two steps: it goes on as its lone twin does.
            columns = batch.run(300, FIELDS)
            for i, sim in enumerate(lone):
                expected = sim.run(300, FIELDS)
                for field in FIELDS:
                    self.assertTrue(np.array_equal(columns[field][i], expected[field]), (name, i, field))
        batch.close()


# The figures of DiveEnv's info that the vector environment's infos hold.
FIGURES = ("held", "hit_bottom", "settled_after_s", "held_s", "worst_in_hold_m", "charge_used_kC", "mission_s",
           "steps")


def lone_episodes(envs, seed, actions):
    """What N DiveEnvs give for the rows of `actions`, resetting as the next-step rule does:
    observations, rewards, terminations, truncations, and the infos' figures."""
    def figures(infos):
        # (a dive not settled: -1)
        return np.array([[-1.0 if info[name] is None else info[name] for name in FIGURES] for info in infos],
                        dtype=np.float64)

    first = [env.reset(seed=seed + i) for i, env in enumerate(envs)]
    rows = [(np.stack([observation for observation, _ in first]), figures([info for _, info in first]))]
    pending = [False] * len(envs)
    for action in actions:
        out = []
        for i, env in enumerate(envs):
            if pending[i]:
                observation, info = env.reset()
                out.append((observation, 0.0, False, False, info))
                pending[i] = False
            else:
                observation, reward, terminated, truncated, info = env.step(action[i])
                out.append((observation, reward, terminated, truncated, info))
                pending[i] = terminated or truncated
        rows.append(tuple(np.array(x) for x in list(zip(*out))[:4]) + (figures([o[4] for o in out]),))
    return rows


def vector_figures(infos):
    return np.stack([np.where(infos["_" + name], infos[name], -1.0).astype(np.float64) for name in FIGURES], axis=1)


class VectorEnv(unittest.TestCase):
    def test_equals_lone_dive_envs_with_the_same_seeds_and_actions(self):
        flood = [np.array([1, 2, 1])] * 6 + [np.zeros(3, dtype=np.int64)] * 150
        # (what ends the episodes, DiveEnv's keywords, the seed, the actions or how many
        # random ones, the flag it sets, the batch's threads: fewer than the
        # environments, each environment's work goes to whichever is free)
        cases = (
            ("truncation", dict(max_steps=40, transit_steps=20), 11, 60, 3, 3),
            ("set-points", dict(max_steps=40, transit_steps=20, actions="setpoints"), 11, 40, 3, 2),
            ("the hold", dict(target=10.0, tolerance=30.0, hold_steps=8, transit_steps=0), 11, 12, 2, 2),
            ("the bottom", dict(max_steps=4000, transit_steps=0), 3, flood, 2, 3),
        )
        for what, dive, seed, actions, flag, threads in cases:
            vector = DiveVectorEnv(num_envs=3, threads=threads, **dive)
            if isinstance(actions, int):
                vector.action_space.seed(5)
                actions = [vector.action_space.sample() for _ in range(actions)]
            expected = lone_episodes([DiveEnv(**dive) for _ in range(3)], seed, actions)
            observations, infos = vector.reset(seed=seed)
            got = [(observations, vector_figures(infos))]
            for action in actions:
                result = vector.step(action)
                got.append(result[0:4] + (vector_figures(result[4]),))
            for t, (mine, theirs) in enumerate(zip(got, expected)):
                for part, (a, b) in enumerate(zip(mine, theirs)):
                    self.assertTrue(np.array_equal(a, b), (what, t, part, a, b))
            self.assertTrue(any(row[flag].any() for row in got[1:]), f"no episode ended by {what}")
            self.assertTrue(vector.observation_space.contains(got[-1][0]))
            bad = np.array([[0] * 8, [0] * 8, [9] * 8]) if dive.get("actions") else np.array([0, 0, len(ACTIONS)])
            with self.assertRaises(ValueError):
                vector.step(bad)
            vector.close()

    def test_a_refused_step_while_an_episode_restarts_changes_nothing(self):
        # Seed 3 starts within the band and completes its hold on the second
        # action; seed 4 does not: the first restarts while the second goes on.
        dive = dict(target=10.0, tolerance=5.0, hold_steps=8, transit_steps=0, max_steps=40)
        runs = []
        for refused in (False, True):
            vector = DiveVectorEnv(num_envs=2, threads=2, **dive)
            vector.reset(seed=[3, 4])
            for _ in range(2):
                _, _, terminated, _, _ = vector.step(np.array([0, 0]))
            self.assertEqual(terminated.tolist(), [True, False])
            if refused:
                with self.assertRaises(ValueError):
                    vector.step(np.array([0, len(ACTIONS)]))
            runs.append([vector.step(np.array([2, 2]))[0] for _ in range(3)])
            vector.close()
        self.assertTrue(all(np.array_equal(a, b) for a, b in zip(*runs)))


if __name__ == "__main__":
    unittest.main()
