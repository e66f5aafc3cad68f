"""DiveEnv: the simulator as an environment in Gymnasium's API.

The task: reach a depth (300 m by default) and hold it within 5 m for 10
minutes of mission time (2400 steps of a quarter second), without touching
the bottom, on as little charge as possible.

    from bathysim.env import DiveEnv
    env = DiveEnv()
    observation, info = env.reset(seed=1)
    while True:
        observation, reward, terminated, truncated, info = env.step(env.action_space.sample())
        if terminated or truncated:
            break

reset() starts the default sea and runs the side pods full ahead for 240
steps, plus 0..40 more chosen by the seed, out of the shallows (the sea
there is too shallow for 300 m), then stops them: the agent takes over
from there. An action is one key (ACTIONS; 0 presses none), then
`frame_skip` steps run. The observation is OBSERVED's fields as float32.

The reward of an action: the share of its steps within the tolerance,
less 0.001 a metre off the target, less the charge it spent (per kC);
touching the bottom ends the episode with -100, a hold of the full length
ends it with +100. An episode is cut short (truncated) after `max_steps`.

Where Gymnasium is installed DiveEnv is a gymnasium.Env, its spaces are
gymnasium's, and it is registered as "bathysim/Dive-v0".
"""
import numpy as np

from . import Sim

try:
    import gymnasium
    from gymnasium import spaces as _spaces
except ImportError:  # the environment's own spaces, in the same terms
    gymnasium = None
    _spaces = None

# The keys an action may press: 0 presses none.
ACTIONS = ("none", "5", "6", "1", "2", "3", "4", "F5", "F7", "F6", "F8", "Home", "End", "Del",
           "Enter", "Backspace")
# The observed fields, and the range each may take (not clipped: a value
# outside is a fault the tests catch).
OBSERVED = (
    ("depth", -10.0, 6000.0),
    ("dive_rate", -20.0, 20.0),
    ("pitch", -4.0, 4.0),
    ("speed", -40.0, 40.0),
    ("bottom_clearance", -100.0, 10000.0),
    ("fore_trim", 0.0, 100000.0),
    ("aft_trim", 0.0, 100000.0),
    ("neutral_trim", 0.0, 100000.0),
    ("fore_pump", -3.0, 3.0),
    ("aft_pump", -3.0, 3.0),
    ("centre_pod_power", 0.0, 275000.0),  # 2750 a per cent
    ("centre_pod_dir", -1.0, 1.0),
    ("battery_charge", 0.0, 1.0e6),
)
STEP_SECONDS = 0.25
# The transit out of the shallows before a dive: this many steps of the side
# pods full ahead, and up to TRANSIT_SPREAD more chosen by the seed.
TRANSIT_STEPS = 240
TRANSIT_SPREAD = 40


def transit_extra(rng):
    """The extra transit steps that the random generator `rng` chooses."""
    return int(rng.integers(0, TRANSIT_SPREAD + 1))


class Box:
    """A box of float32 values, as gymnasium.spaces.Box."""

    def __init__(self, low, high, dtype=np.float32, seed=None):
        self.low = np.asarray(low, dtype=dtype)
        self.high = np.asarray(high, dtype=dtype)
        self.shape = self.low.shape
        self.dtype = np.dtype(dtype)
        self._rng = np.random.default_rng(seed)

    def seed(self, seed=None):
        self._rng = np.random.default_rng(seed)
        return [seed]

    def contains(self, x):
        x = np.asarray(x)
        return x.shape == self.shape and x.dtype == self.dtype and bool(np.all((x >= self.low) & (x <= self.high)))

    def sample(self):
        return self._rng.uniform(self.low, self.high).astype(self.dtype)

    def __repr__(self):
        return f"Box({self.low.min()}, {self.high.max()}, {self.shape}, {self.dtype})"


class Discrete:
    """The choices 0..n-1, as gymnasium.spaces.Discrete."""

    def __init__(self, n, seed=None):
        self.n = int(n)
        self.shape = ()
        self.dtype = np.dtype(np.int64)
        self._rng = np.random.default_rng(seed)

    def seed(self, seed=None):
        self._rng = np.random.default_rng(seed)
        return [seed]

    def contains(self, x):
        return isinstance(x, (int, np.integer)) and 0 <= int(x) < self.n

    def sample(self):
        return int(self._rng.integers(self.n))

    def __repr__(self):
        return f"Discrete({self.n})"


class DiveTask:
    """Scores a dive from the state after every step: the hold, the bottom, the charge."""

    def __init__(self, target=300.0, tolerance=5.0, hold_steps=2400, max_steps=12000):
        self.target = target
        self.tolerance = tolerance
        self.hold_steps = hold_steps
        self.max_steps = max_steps

    def start(self, state, steps=0):
        """The dive is scored from now."""
        self.first_step = steps
        self.steps = steps
        self.start_charge = state["battery_charge"]
        self.charge = self.start_charge
        self.held = 0             # steps in a row within the tolerance
        self.hold_began = None    # step the present hold began
        self.worst_in_hold = 0.0
        self.hit_bottom = False
        self.success = False

    @property
    def over(self):
        return self.success or self.hit_bottom or self.steps - self.first_step >= self.max_steps

    def update(self, columns):
        """Takes Sim.run's columns of depth, on_bottom and battery_charge; returns the steps within."""
        within_steps = 0
        for depth, on_bottom, charge in zip(columns["depth"], columns["on_bottom"], columns["battery_charge"]):
            if self.over:
                break
            self.steps += 1
            self.charge = float(charge)
            off = abs(float(depth) - self.target)
            if on_bottom > 0:
                self.hit_bottom = True
            if off <= self.tolerance:
                within_steps += 1
                if self.held == 0:
                    self.hold_began = self.steps
                    self.worst_in_hold = 0.0
                self.held += 1
                self.worst_in_hold = max(self.worst_in_hold, off)
                self.success = self.held >= self.hold_steps
            else:
                self.held = 0
        return within_steps

    def score(self):
        """The dive's figures."""
        settled = None if self.hold_began is None else (self.hold_began - self.first_step) * STEP_SECONDS
        return {
            "held": self.success,
            "hit_bottom": self.hit_bottom,
            "settled_after_s": settled,
            "held_s": self.held * STEP_SECONDS,
            "worst_in_hold_m": round(self.worst_in_hold, 3),
            "charge_used_kC": round((self.start_charge - self.charge) / 1000.0, 3),
            "mission_s": (self.steps - self.first_step) * STEP_SECONDS,
        }


TRACKED = ("depth", "on_bottom", "battery_charge")


class DiveEnv(gymnasium.Env if gymnasium else object):
    """Reach `target` metres and hold it within `tolerance` for `hold_steps` steps."""

    metadata = {"render_modes": ["rgb_array"], "render_fps": 4}

    def __init__(self, scenario=None, target=300.0, tolerance=5.0, hold_steps=2400, max_steps=12000,
                 frame_skip=4, transit_steps=TRANSIT_STEPS, data_dir=None, render_mode=None):
        self.scenario = scenario
        self.data_dir = data_dir
        self.frame_skip = frame_skip
        self.transit_steps = transit_steps
        self.render_mode = render_mode
        self.task = DiveTask(target, tolerance, hold_steps, max_steps)
        low = np.array([low for _, low, _ in OBSERVED], dtype=np.float32)
        high = np.array([high for _, _, high in OBSERVED], dtype=np.float32)
        if _spaces is not None:
            self.observation_space = _spaces.Box(low, high, dtype=np.float32)
            self.action_space = _spaces.Discrete(len(ACTIONS))
        else:
            self.observation_space = Box(low, high)
            self.action_space = Discrete(len(ACTIONS))
        self.sim = None
        self._rng = np.random.default_rng()

    def _observation(self):
        state = self.sim.state
        return np.array([state[name] for name, _, _ in OBSERVED], dtype=np.float32)

    def _info(self):
        info = self.task.score()
        info["steps"] = self.sim.steps
        return info

    def reset(self, seed=None, options=None):
        """Starts a dive: (observation, info). options: {"scenario": name}."""
        if gymnasium is not None:
            super().reset(seed=seed)  # gymnasium's own np_random
        if seed is not None:
            self._rng = np.random.default_rng(seed)
            self.action_space.seed(seed)
        if self.sim is not None:
            self.sim.close()
        scenario = (options or {}).get("scenario", self.scenario)
        self.sim = Sim(scenario=scenario, data_dir=self.data_dir)
        self.sim.press("Enter")
        self.sim.step(self.transit_steps + transit_extra(self._rng))
        self.sim.press("Backspace")
        self.task.start(self.sim.state, self.sim.steps)
        return self._observation(), self._info()

    def step(self, action):
        """Presses ACTIONS[action], runs frame_skip steps: (observation, reward, terminated, truncated, info)."""
        if not self.action_space.contains(action):
            raise ValueError(f"not an action of {self.action_space}: {action!r}")
        if self.sim is None:
            raise RuntimeError("reset() first")
        key = ACTIONS[int(action)]
        if key != "none":
            self.sim.press(key)
        charge = self.task.charge
        columns = self.sim.run(self.frame_skip, list(TRACKED))
        within = self.task.update(columns)
        done = len(columns["depth"])
        off = abs(self.sim.state["depth"] - self.task.target)
        reward = within / self.frame_skip - 0.001 * off - (charge - self.task.charge) / 1000.0
        if self.task.hit_bottom:
            reward -= 100.0
        if self.task.success:
            reward += 100.0
        terminated = self.task.success or self.task.hit_bottom or done < self.frame_skip or self.sim.ended
        truncated = not terminated and self.task.over
        return self._observation(), float(reward), bool(terminated), bool(truncated), self._info()

    def render(self):
        """The screen as (480, 640, 3) RGB (render_mode "rgb_array")."""
        return self.sim.rgb() if self.sim is not None else None

    def close(self):
        """Ends the dive and closes its files."""
        if self.sim is not None:
            self.sim.close()
            self.sim = None


if gymnasium is not None:
    try:
        gymnasium.register(id="bathysim/Dive-v0", entry_point="bathysim.env:DiveEnv")
    except Exception:  # registered already
        pass
