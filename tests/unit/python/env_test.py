"""DiveEnv's contract in Gymnasium's terms: the types and shapes of reset and
step, every observation inside the observation space, a seed that repeats an
episode, truncation at the episode's length. Run as module_test.py is.
"""
import unittest

import numpy as np

from bathysim.env import ACTIONS, OBSERVED, DiveEnv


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


if __name__ == "__main__":
    unittest.main()
