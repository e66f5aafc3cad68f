"""DiveEnv's contract in Gymnasium's terms: the types and shapes of reset and
step, every observation inside the observation space, a seed that repeats an
episode, truncation at the episode's length; a reward that cannot be gamed,
starts that vary, set-point actions, and gymnasium.make in a fresh
interpreter. Run as module_test.py is.
"""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

import numpy as np

import bathysim
from bathysim.env import ACTIONS, OBSERVED, SETPOINTS, DiveEnv, DiveTask


def episode(env, seed, actions):
    """The observations and rewards of one seeded episode of random actions."""
    observation, _ = env.reset(seed=seed)
    observations, rewards = [observation], []
    for _ in range(actions):
        observation, reward, terminated, truncated, _ = env.step(env.action_space.sample())
        observations.append(observation)
        rewards.append(reward)
        if terminated or truncated:
            break
    return np.array(observations), np.array(rewards)


class DiveEnvContract(unittest.TestCase):
    def setUp(self):
        self.env = DiveEnv(max_steps=200, transit_steps=40)

    def tearDown(self):
        self.env.close()

    def test_spaces_types_and_observations_inside_the_space(self):
        env = self.env
        self.assertEqual(env.observation_space.shape, (len(OBSERVED),))
        self.assertEqual(env.observation_space.dtype, np.float32)
        self.assertEqual(env.action_space.n, len(ACTIONS))
        self.assertEqual(ACTIONS[0], "none")
        observation, info = env.reset(seed=7)
        self.assertIsInstance(info, dict)
        self.assertTrue(env.observation_space.contains(observation), observation)
        for _ in range(50):
            result = env.step(env.action_space.sample())
            self.assertEqual(len(result), 5)
            observation, reward, terminated, truncated, info = result
            self.assertIsInstance(observation, np.ndarray)
            self.assertTrue(env.observation_space.contains(observation), observation)
            self.assertIsInstance(reward, float)
            self.assertIsInstance(terminated, bool)
            self.assertIsInstance(truncated, bool)
            self.assertIsInstance(info, dict)
            if terminated or truncated:
                break
        with self.assertRaises(ValueError):
            env.step(len(ACTIONS))

    def test_a_seed_repeats_its_episode_and_another_seed_differs(self):
        first = episode(self.env, 3, 30)
        again = episode(self.env, 3, 30)
        other = episode(self.env, 4, 30)
        np.testing.assert_array_equal(first[0], again[0])
        np.testing.assert_array_equal(first[1], again[1])
        self.assertFalse(first[0].shape == other[0].shape and np.array_equal(first[0], other[0]))

    def test_truncated_exactly_at_the_episode_length(self):
        env = self.env  # 200 steps, 4 a step(): the 50th step() truncates
        env.reset(seed=1)
        for action_count in range(1, 51):
            _, _, terminated, truncated, info = env.step(0)
            self.assertFalse(terminated)
            self.assertEqual(truncated, action_count == 50, action_count)
        self.assertEqual(info["mission_s"], 50.0)


def task_return(depths, on_bottom_at=None, hold_steps=40, max_steps=400, chunk=4):
    """The undiscounted return of a dive whose depth goes through `depths`."""
    task = DiveTask(target=300.0, tolerance=5.0, hold_steps=hold_steps, max_steps=max_steps)
    task.start({"battery_charge": 999000.0, "depth": float(depths[0])}, 0)
    total = 0.0
    for first in range(0, len(depths), chunk):
        part = np.asarray(depths[first:first + chunk], dtype=np.float32)
        steps = np.arange(first, first + len(part))
        columns = {"depth": part, "battery_charge": 999000.0 - 10.0 * (steps + 1),
                   "on_bottom": (steps >= on_bottom_at) if on_bottom_at is not None else np.zeros(len(part))}
        total += task.reward(columns)
        if task.over:
            break
    return total, task


class Reward(unittest.TestCase):
    """Completing the hold beats every way of not completing it; the bottom is worst."""

    def test_the_hold_beats_leaving_the_band_before_it_completes_and_the_bottom_is_worst(self):
        descent = list(np.linspace(0.0, 294.0, 60))  # ends 6 m short: outside the band
        holds = descent + [300.0] * 400
        # In the band for all but the last step of each hold, then out for one.
        gamed = descent + ([300.0] * 39 + [310.0]) * 10
        episodes = {
            "holds": holds,
            "leaves the band before each hold completes": gamed,
            "idles at the surface": [0.0] * 400,
            "stays just outside the band": descent + [306.0] * 400,
            "overshoots deep and stays": descent + [900.0] * 400,
        }
        returns = {name: task_return(depths)[0] for name, depths in episodes.items()}
        self.assertTrue(task_return(holds)[1].success)
        for name, value in returns.items():
            if name != "holds":
                self.assertLess(value, returns["holds"], (name, returns))
        bottom = task_return(holds, on_bottom_at=80)
        self.assertTrue(bottom[1].hit_bottom)
        self.assertFalse(bottom[1].success)
        self.assertLess(bottom[0], min(returns.values()), returns)
        # Touching the bottom on the very step that would complete the hold is no success.
        self.assertFalse(task_return(holds, on_bottom_at=60 + 39)[1].success)


class Starts(unittest.TestCase):
    def test_seeds_give_distinct_starts_and_options_set_them(self):
        env = DiveEnv(transit_steps=0)
        firsts = {tuple(env.reset(seed=seed)[0]) for seed in range(20)}
        self.assertEqual(len(firsts), 20)
        scenario = bathysim.Scenario.load("setup")
        _, info = env.reset(seed=5, options={"scenario": scenario, "depth": 12.0, "heading": 0.0,
                                             "sea_state": 3, "random_seed": 77, "transit_steps": 0})
        start = info["start"]
        self.assertEqual((start["depth"], start["heading"], start["sea_state"], start["random_seed"]),
                         (12.0, 0.0, 3, 77))
        state = env.sim.state
        self.assertAlmostEqual(state["depth"], 12.0, delta=0.5)
        self.assertEqual((state["sea_state"], state["random_seed"]), (3.0, 77.0))
        self.assertLess(min(state["heading"], 2 * np.pi - state["heading"]), 0.01)
        with self.assertRaises(bathysim.Error):
            env.reset(options={"depht": 3})
        env.close()

    def test_observations_stay_in_the_box_over_the_shipped_sea(self):
        # Random play where the extremes are: the trench's clearance, a hull
        # that breaks the surface, the vents' flow.
        for scenario in ("trench", "vents", "setup"):
            env = DiveEnv(scenario=scenario, max_steps=2000, transit_steps=0, frame_skip=8)
            env.action_space.seed(3)
            observation, _ = env.reset(seed=3)
            for _ in range(1500):
                self.assertTrue(env.observation_space.contains(observation), (scenario, observation))
                observation, _, terminated, truncated, _ = env.step(env.action_space.sample())
                if terminated or truncated:
                    observation, _ = env.reset()
            env.close()


class Setpoints(unittest.TestCase):
    def test_setpoints_are_reached_by_keys_before_the_next_step(self):
        env = DiveEnv(actions="setpoints", transit_steps=0)
        self.assertEqual(env.action_space.shape, (len(SETPOINTS),))
        env.reset(seed=1)
        degree = 0.0174533
        action = np.array([5 * degree, -3 * degree, 2 * degree, 0.5, -0.2, 1.0, -2, 3], dtype=np.float32)
        env.step(action)
        state = env.sim.state
        for name, wanted in (("rudder_angle", 5 * degree), ("bow_plane_angle", -3 * degree),
                             ("stern_plane_angle", 2 * degree)):
            self.assertAlmostEqual(state[name], wanted, delta=1e-4, msg=name)
        self.assertEqual((state["left_pod_power"], state["left_pod_dir"]), (50 * 5490, 1))
        self.assertEqual((state["centre_pod_power"], state["centre_pod_dir"]), (20 * 2750, -1))
        self.assertEqual((state["right_pod_power"], state["right_pod_dir"]), (549000, 1))
        self.assertEqual((state["fore_pump"], state["aft_pump"]), (-2, 3))
        # Back to zero and ahead again.
        env.step(np.array([0, 0, 0, 0, 0.1, 0, 0, 0], dtype=np.float32))
        state = env.sim.state
        self.assertEqual((state["rudder_angle"], state["left_pod_power"], state["fore_pump"]), (0, 0, 0))
        self.assertEqual((state["centre_pod_power"], state["centre_pod_dir"]), (10 * 2750, 1))
        env.close()


# A stand-in for Gymnasium's plugin loading and registry, for a machine
# without it: on import it calls every "gymnasium.envs" entry point of the
# installed packages' metadata, as Gymnasium does.
GYMNASIUM_STAND_IN = textwrap.dedent("""
    from importlib import metadata
    registry = {}
    class Env:
        def reset(self, seed=None, options=None):
            pass
    def register(id, entry_point, max_episode_steps=None, **kwargs):
        registry[id] = (entry_point, max_episode_steps)
    def make(id, **kwargs):
        entry_point, max_episode_steps = registry[id]
        module, name = entry_point.split(":")
        env = getattr(__import__(module, fromlist=[name]), name)(**kwargs)
        env.max_episode_steps = max_episode_steps
        return env
    for plugin in metadata.entry_points(group="gymnasium.envs"):
        plugin.load()()
""")


class Registration(unittest.TestCase):
    def test_gymnasium_make_works_in_a_fresh_interpreter(self):
        with tempfile.TemporaryDirectory() as folder:
            os.mkdir(os.path.join(folder, "gymnasium"))
            with open(os.path.join(folder, "gymnasium", "__init__.py"), "w", encoding="utf-8") as f:
                f.write(GYMNASIUM_STAND_IN)
            with open(os.path.join(folder, "gymnasium", "spaces.py"), "w", encoding="utf-8") as f:
                f.write("class Box:\n    def __init__(self, *args, **kwargs):\n        pass\n"
                        "class Discrete(Box):\n    pass\n")
            path = os.pathsep.join([folder, os.environ.get("PYTHONPATH", "")])
            code = ("import gymnasium; env = gymnasium.make('bathysim/Dive-v0'); "
                    "print(type(env).__name__, env.max_episode_steps)")
            done = subprocess.run([sys.executable, "-c", code], env={**os.environ, "PYTHONPATH": path},
                                  capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.split(), ["DiveEnv", "3000"])


if __name__ == "__main__":
    unittest.main()
