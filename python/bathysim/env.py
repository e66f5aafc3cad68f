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

The start. reset(seed, options) makes the scenario (default "setup") with
a start drawn from the seed: the vehicle's position moved by up to
START_OFFSET grid units north and east, its heading turned by up to
START_TURN rad, its depth made 0..START_DEPTH m deeper, the sea state
0..MAX_SEA_STATE and the simulator's own random seed 1..9999; then the
side pods run full ahead for `transit_steps` steps plus 0..TRANSIT_SPREAD
more (drawn too), out of the shallows (the sea there is too shallow for
300 m), and stop: the agent takes over from there. `options` sets any of
them instead of the draw: {"scenario": a name or a bathysim.Scenario,
"north": grid units, "east": grid units, "heading": rad, "depth": m,
"sea_state": 0..12, "random_seed": the simulator's seed, "transit_steps":
steps}; info["start"] says what the episode started from.

The actions. actions="keys" (the default): Discrete(len(ACTIONS)), one key
pressed (0 presses none). actions="setpoints": a Box of SETPOINTS (rudder,
bow and stern plane in rad; the three pods' signed drive in -1..1 of full
ahead, negative astern; the fore and aft pump rates -3..3): the environment
presses the keys that reach each set-point (to the nearest step of its
control) before the next step, so a recording or a trace of the episode is
what those keys make. Either way `frame_skip` steps run per action.

The observation is OBSERVED's fields as float32, each within its range: a
value beyond a bound (the neutral trim of a hull out of the water, the
clearance over the trench) is observed at that bound, so every observation
lies in observation_space.

The reward. With Φ the sum of three potentials of the present state,
  hold:   H = steps held so far in the present hold / hold_steps  (0..1)
  depth:  D = -min(|depth - target|, target) / target            (-1..0)
  charge: C = -CHARGE_WEIGHT x charge spent / charge at the start (-0.5..0)
an action's reward is Φ(after) - Φ(before) - (its steps) / max_steps, plus
SUCCESS_BONUS when the hold completes and minus BOTTOM_PENALTY when the
hull touches the bottom (both end the episode). The potentials' changes
add up over an episode to Φ(end) - Φ(start): time spent in the band counts
only as long as the hold lasts, and leaving the band gives back all the
hold earned. The time cost of an episode of L steps is L / max_steps,
0..1. So:
  - an episode without the hold or the bottom scores below
    1 + 1 + 0 = 2 (H(end) < 1, D(start) >= -1, the time cost >= 0) and at
    least 0 - 1 - 0.5 - 1 = -2.5;
  - one that completes scores at least 1 - 5/300 - 0.5 - 1 + 3 > 2.48,
    above every episode that does not: a policy that leaves the band just
    before each hold would complete (however often) never reaches it;
  - one that touches the bottom scores below 2 - 5 = -3, below every safe
    episode, idling at the surface (about -1) included.
(The figures are those of the defaults; the returns are undiscounted, and
the order holds for a discount close enough to 1.)

An episode ends (terminated) on the hold, the bottom or the program's end;
it is cut short (truncated) after `max_steps` simulator steps
(max_steps // frame_skip actions: MAX_EPISODE_STEPS at the defaults).

Where Gymnasium is installed DiveEnv is a gymnasium.Env, its spaces are
gymnasium's, and gymnasium.make("bathysim/Dive-v0") makes it in a fresh
interpreter (the module's package metadata names register_envs as a
Gymnasium plugin, which Gymnasium loads on import).
"""
import math

import numpy as np

from . import Batch, Error, Scenario, Sim
from ._bathysim import _DiveScores

try:
    import gymnasium
    from gymnasium import spaces as _spaces
except ImportError:  # the environment's own spaces, in the same terms
    gymnasium = None
    _spaces = None

# The keys an action may press: 0 presses none.
ACTIONS = ("none", "5", "6", "1", "2", "3", "4", "F5", "F7", "F6", "F8", "Home", "End", "Del",
           "Enter", "Backspace")
# The key each action presses (None: none).
ACTION_KEYS = tuple(None if key == "none" else key for key in ACTIONS)
DEGREE = 0.0174533
# The observed fields and their ranges; a value beyond is observed at the bound.
OBSERVED = (
    ("depth", -50.0, 11500.0),
    ("dive_rate", -20.0, 20.0),
    ("pitch", -1.6, 1.6),
    ("speed", -40.0, 40.0),
    ("bottom_clearance", -100.0, 11600.0),
    ("fore_trim", 0.0, 90000.0),
    ("aft_trim", 0.0, 90000.0),
    ("neutral_trim", -100000.0, 100000.0),
    ("fore_pump", -3.0, 3.0),
    ("aft_pump", -3.0, 3.0),
    ("centre_pod_power", 0.0, 275000.0),  # 2750 a per cent
    ("centre_pod_dir", -1.0, 1.0),
    ("battery_charge", 0.0, 1.0e6),
    ("rudder_angle", -1.570796, 1.570796),
    ("bow_plane_angle", -1.570796, 1.570796),
    ("stern_plane_angle", -1.570796, 1.570796),
)
# The set-points of actions="setpoints": (name, low, high).
SETPOINTS = (
    ("rudder_angle", -30 * DEGREE, 30 * DEGREE),
    ("bow_plane_angle", -30 * DEGREE, 30 * DEGREE),
    ("stern_plane_angle", -30 * DEGREE, 30 * DEGREE),
    ("left_pod", -1.0, 1.0),
    ("centre_pod", -1.0, 1.0),
    ("right_pod", -1.0, 1.0),
    ("fore_pump", -3.0, 3.0),
    ("aft_pump", -3.0, 3.0),
)
# Each pod: its power and direction fields, its full drive level, and its
# up, down and reverse keys.
PODS = (
    ("left_pod_power", "left_pod_dir", 549000.0, "F1", "F3", "F4"),
    ("centre_pod_power", "centre_pod_dir", 275000.0, "F5", "F7", "F8"),
    ("right_pod_power", "right_pod_dir", 549000.0, "F9", "F11", "F12"),
)
# Each angle: its one-degree up and down keys.
ANGLES = (("rudder_angle", "Right", "Left"), ("bow_plane_angle", "End", "Home"),
          ("stern_plane_angle", "PgDn", "PgUp"))
# Each pump: its up (pump out) and down keys.
PUMPS = (("fore_pump", "1", "5"), ("aft_pump", "2", "6"))

STEP_SECONDS = 0.25
# The transit out of the shallows before a dive: this many steps of the side
# pods full ahead, and up to TRANSIT_SPREAD more drawn from the seed.
TRANSIT_STEPS = 240
TRANSIT_SPREAD = 40
# The spread of the start.
START_OFFSET = 0.5      # grid units north and east
START_TURN = 0.26       # rad (about 15 degrees) either way
START_DEPTH = 20.0      # m
MAX_SEA_STATE = 4
START_OPTIONS = ("scenario", "north", "east", "heading", "depth", "sea_state", "random_seed", "transit_steps")
# The reward's terms.
SUCCESS_BONUS = 3.0
BOTTOM_PENALTY = 5.0
CHARGE_WEIGHT = 0.5
MAX_STEPS = 12000
FRAME_SKIP = 4
MAX_EPISODE_STEPS = MAX_STEPS // FRAME_SKIP


def transit_extra(rng):
    """The extra transit steps that the random generator `rng` chooses."""
    return int(rng.integers(0, TRANSIT_SPREAD + 1))


class _Space:
    """What the environment's own spaces share: their random generator."""

    def __init__(self, seed=None):
        self._rng = np.random.default_rng(seed)

    def seed(self, seed=None):
        self._rng = np.random.default_rng(seed)
        return [seed]


class Box(_Space):
    """A box of float32 values, as gymnasium.spaces.Box."""

    def __init__(self, low, high, dtype=np.float32, seed=None):
        super().__init__(seed)
        self.low = np.asarray(low, dtype=dtype)
        self.high = np.asarray(high, dtype=dtype)
        self.shape = self.low.shape
        self.dtype = np.dtype(dtype)

    def contains(self, x):
        x = np.asarray(x)
        return x.shape == self.shape and x.dtype == self.dtype and bool(np.all((x >= self.low) & (x <= self.high)))

    def sample(self):
        return self._rng.uniform(self.low, self.high).astype(self.dtype)

    def __repr__(self):
        return f"Box({self.low.min()}, {self.high.max()}, {self.shape}, {self.dtype})"


class Discrete(_Space):
    """The choices 0..n-1, as gymnasium.spaces.Discrete."""

    def __init__(self, n, seed=None):
        super().__init__(seed)
        self.n = int(n)
        self.shape = ()
        self.dtype = np.dtype(np.int64)

    def contains(self, x):
        return isinstance(x, (int, np.integer)) and 0 <= int(x) < self.n

    def sample(self):
        return int(self._rng.integers(self.n))

    def __repr__(self):
        return f"Discrete({self.n})"


class DiveTask:
    """Scores a dive from the state after every step: the hold, the bottom, the charge.

    The module's rules are computed in C++ (bathysim._DiveScores, on the
    doubles Python would use): a DiveTask is one dive of the scorer that
    DiveVectorEnv scores all its environments with.
    """

    def __init__(self, target=300.0, tolerance=5.0, hold_steps=2400, max_steps=MAX_STEPS):
        self.target = target
        self.tolerance = tolerance
        self.hold_steps = hold_steps
        self.max_steps = max_steps
        self._scores = dive_scores(1, target, tolerance, hold_steps, max_steps)

    def start(self, state, steps=0):
        """The dive is scored from now."""
        self._scores.start(0, float(state["battery_charge"]), float(state["depth"]), int(steps))

    @property
    def over(self):
        return self._scores.over(0)

    def update(self, columns):
        """Takes Sim.run's columns of depth, on_bottom and battery_charge; returns the steps within."""
        return int(self._scores.update(*_rows(columns))[0])

    def potential(self):
        """Φ of the present state: the hold's, the depth's and the charge's potentials (see the module)."""
        return self._scores.potential(0)

    def reward(self, columns):
        """Scores Sim.run's columns (as update takes them): the reward of the steps they hold."""
        return self.step(columns, 0, False)[0]

    def step(self, columns, frame_skip, ended):
        """Scores an action's columns: (reward, terminated, truncated), as DiveEnv.step gives them."""
        rewards, terminated, truncated = self._scores.step(*_rows(columns), frame_skip, np.array([bool(ended)]))
        return float(rewards[0]), bool(terminated[0]), bool(truncated[0])

    def score(self):
        """The dive's figures."""
        return self._scores.score(0)

    first_step = property(lambda self: int(self._scores.first_step[0]))
    steps = property(lambda self: int(self._scores.steps[0]))
    held = property(lambda self: int(self._scores.held[0]), doc="steps in a row within the tolerance")
    hold_began = property(lambda self: None if self._scores.hold_began[0] < 0 else int(self._scores.hold_began[0]),
                          doc="step the present hold began")
    worst_in_hold = property(lambda self: float(self._scores.worst_in_hold[0]))
    start_charge = property(lambda self: float(self._scores.start_charge[0]))
    charge = property(lambda self: float(self._scores.charge[0]))
    depth = property(lambda self: float(self._scores.depth[0]))
    hit_bottom = property(lambda self: bool(self._scores.hit_bottom[0]))
    success = property(lambda self: bool(self._scores.success[0]))


def dive_scores(n, target=300.0, tolerance=5.0, hold_steps=2400, max_steps=MAX_STEPS):
    """The scorer of n dives of the task, with the module's constants."""
    return _DiveScores(n, target, tolerance, hold_steps, max_steps, SUCCESS_BONUS, BOTTOM_PENALTY, CHARGE_WEIGHT,
                       STEP_SECONDS)


def _rows(columns):
    """One dive's columns of depth, on_bottom and battery_charge as rows of one."""
    return tuple(np.asarray(columns[name], dtype=np.float64).reshape(1, -1) for name in TRACKED)


TRACKED = ("depth", "on_bottom", "battery_charge")


# The keys set-point actions press, in the order they are pressed: each
# angle's up and down keys, each pod's reverse, up and down keys, each
# pump's up and down keys.
SETPOINT_KEYS = tuple([key for _, up, down in ANGLES for key in (up, down)] +
                      [key for pod in PODS for key in (pod[5], pod[3], pod[4])] +
                      [key for _, up, down in PUMPS for key in (up, down)])
# The fields the set-point actions read to choose their keys.
SETPOINT_STATE = tuple(dict.fromkeys(
    [name for name, _, _ in ANGLES] + [f for pod in PODS for f in pod[:2]] + [name for name, _, _ in PUMPS]))


def setpoint_presses(state, setpoints):
    """How often each of SETPOINT_KEYS is pressed to take the controls of n
    simulators to their set-points, as an (n, len(SETPOINT_KEYS)) array:
    `state` holds an (n,) array of each of SETPOINT_STATE, `setpoints` is
    (n, len(SETPOINTS)). Each angle and pump to the nearest step of its
    control, each pod reversed first when its direction changes."""
    wanted = np.asarray(setpoints, dtype=np.float64)
    column = {name: j for j, (name, _, _) in enumerate(SETPOINTS)}
    now = {name: np.asarray(state[name], dtype=np.float64) for name in SETPOINT_STATE}
    counts = []
    for name, _, _ in ANGLES:
        presses = np.rint((wanted[:, column[name]] - now[name]) / DEGREE).astype(np.int64)
        counts += [np.maximum(presses, 0), np.maximum(-presses, 0)]
    for (power, direction, full, _, _, _), name in zip(PODS, ("left_pod", "centre_pod", "right_pod")):
        target = wanted[:, column[name]]
        steps = np.rint(np.abs(target) * 100).astype(np.int64)
        now_steps = np.rint(now[power] / (full / 100)).astype(np.int64)
        reverse = (steps > 0) & (np.where(target > 0, 1.0, -1.0) != now[direction])
        counts += [reverse.astype(np.int64), np.maximum(steps - now_steps, 0), np.maximum(now_steps - steps, 0)]
    for name, _, _ in PUMPS:
        presses = np.rint(wanted[:, column[name]]).astype(np.int64) - np.trunc(now[name]).astype(np.int64)
        counts += [np.maximum(presses, 0), np.maximum(-presses, 0)]
    return np.stack(counts, axis=1)


def setpoint_keys(state, setpoints):
    """The keys that take the controls in `state` to `setpoints` (SETPOINTS' order)."""
    counts = setpoint_presses({name: [float(state[name])] for name in SETPOINT_STATE}, [setpoints])
    return [key for key, count in zip(SETPOINT_KEYS, counts[0].tolist()) for _ in range(count)]


def draw_start(rng, scenario=None, data_dir=None, transit_steps=TRANSIT_STEPS, options=None):
    """A new episode's start as DiveEnv.reset makes it: the scenario (a name,
    a bathysim.Scenario, None for "setup") with a start drawn from `rng` (a
    numpy Generator, default_rng(seed) for a seed), then `options` over the
    draw (START_OPTIONS). Returns (the bathysim.Scenario to start, the
    start's dict: info["start"])."""
    options = dict(options or {})
    unknown = sorted(set(options) - set(START_OPTIONS))
    if unknown:
        raise Error(f"no reset option {unknown[0]!r} (options: {', '.join(START_OPTIONS)})")
    base = options.get("scenario", scenario)
    if isinstance(base, Scenario):
        made = base.copy()
    else:
        made = Scenario.load(base or "setup", data_dir)
    drawn = {
        "north": made.north + float(rng.uniform(-START_OFFSET, START_OFFSET)),
        "east": made.east + float(rng.uniform(-START_OFFSET, START_OFFSET)),
        "heading": (made.heading + float(rng.uniform(-START_TURN, START_TURN))) % (2 * math.pi),
        "depth": made.depth + float(rng.uniform(0.0, START_DEPTH)),
        "sea_state": float(rng.integers(0, MAX_SEA_STATE + 1)),
        "random_seed": float(rng.integers(1, 10000)),
        "transit_steps": transit_steps + transit_extra(rng),
    }
    for name in drawn:
        if name in options:
            drawn[name] = options[name]
    for name in ("north", "east", "heading", "depth", "sea_state", "random_seed"):
        setattr(made, name, float(drawn[name]))
    return made, drawn


class DiveEnv(gymnasium.Env if gymnasium else object):
    """Reach `target` metres and hold it within `tolerance` for `hold_steps` steps (see the module)."""

    metadata = {"render_modes": ["rgb_array"], "render_fps": 4}

    def __init__(self, scenario=None, target=300.0, tolerance=5.0, hold_steps=2400, max_steps=MAX_STEPS,
                 frame_skip=FRAME_SKIP, transit_steps=TRANSIT_STEPS, data_dir=None, render_mode=None,
                 actions="keys"):
        if actions not in ("keys", "setpoints"):
            raise Error(f'actions: "keys" or "setpoints", not {actions!r}')
        self.scenario = scenario
        self.data_dir = data_dir
        self.frame_skip = frame_skip
        self.transit_steps = transit_steps
        self.render_mode = render_mode
        self.actions = actions
        self.task = DiveTask(target, tolerance, hold_steps, max_steps)
        low = np.array([low for _, low, _ in OBSERVED], dtype=np.float32)
        high = np.array([high for _, _, high in OBSERVED], dtype=np.float32)
        self._low, self._high = low, high
        box = _spaces.Box if _spaces is not None else Box
        self.observation_space = box(low, high, dtype=np.float32)
        if actions == "setpoints":
            self.action_space = box(np.array([lo for _, lo, _ in SETPOINTS], dtype=np.float32),
                                    np.array([hi for _, _, hi in SETPOINTS], dtype=np.float32),
                                    dtype=np.float32)
        else:
            self.action_space = (_spaces.Discrete if _spaces is not None else Discrete)(len(ACTIONS))
        self.sim = None
        self._rng = np.random.default_rng()

    def _observation(self):
        state = self.sim.state
        values = np.array([state[name] for name, _, _ in OBSERVED], dtype=np.float32)
        return np.clip(values, self._low, self._high)

    def _info(self):
        info = self.task.score()
        info["steps"] = self.sim.steps
        info["start"] = self._start
        return info

    def _draw_start(self, options):
        """The scenario and the transit of a new episode: the draw, then the options over it."""
        return draw_start(self._rng, self.scenario, self.data_dir, self.transit_steps, options)

    def reset(self, seed=None, options=None):
        """Starts a dive: (observation, info). options: see the module (START_OPTIONS)."""
        if gymnasium is not None:
            super().reset(seed=seed)  # gymnasium's own np_random
        if seed is not None:
            self._rng = np.random.default_rng(seed)
            self.action_space.seed(seed)
        if self.sim is not None:
            self.sim.close()
            self.sim = None
        scenario, start = self._draw_start(dict(options or {}))
        self._start = start
        self.sim = Sim(scenario=scenario, data_dir=self.data_dir)
        self.sim.press("Enter")
        self.sim.step(int(start["transit_steps"]))
        self.sim.press("Backspace")
        self.sim.step(0)  # the all stop handled: the state shows the controls the agent takes over
        self.task.start(self.sim.state, self.sim.steps)
        return self._observation(), self._info()

    def _press_action(self, action):
        if not self.action_space.contains(action):
            raise ValueError(f"not an action of {self.action_space}: {action!r}")
        if self.actions == "setpoints":
            for key in setpoint_keys(self.sim.state, action):
                self.sim.press(key)
            return
        key = ACTIONS[int(action)]
        if key != "none":
            self.sim.press(key)

    def step(self, action):
        """Takes one action, runs frame_skip steps: (observation, reward, terminated, truncated, info)."""
        if self.sim is None:
            raise Error("reset() first")
        if self.actions == "setpoints":
            action = np.asarray(action, dtype=np.float32)
        self._press_action(action)
        columns = self.sim.run(self.frame_skip, list(TRACKED))
        reward, terminated, truncated = self.task.step(columns, self.frame_skip, self.sim.ended)
        return self._observation(), reward, terminated, truncated, self._info()

    def render(self):
        """The screen as (480, 640, 3) RGB (render_mode "rgb_array")."""
        return self.sim.rgb() if self.sim is not None else None

    def close(self):
        """Ends the dive and closes its files."""
        if self.sim is not None:
            self.sim.close()
            self.sim = None


def register_envs():
    """Registers "bathysim/Dive-v0" with Gymnasium (its plugin hook; also run on import)."""
    if gymnasium is None:
        return
    if "bathysim/Dive-v0" in gymnasium.registry:
        return
    gymnasium.register(id="bathysim/Dive-v0", entry_point="bathysim.env:DiveEnv",
                       max_episode_steps=MAX_EPISODE_STEPS)


register_envs()


# ---- DiveVectorEnv: many dives stepped together on a batch ----

class MultiDiscrete(_Space):
    """n choices of 0..k-1 each, as gymnasium.spaces.MultiDiscrete."""

    def __init__(self, nvec, seed=None):
        super().__init__(seed)
        self.nvec = np.asarray(nvec, dtype=np.int64)
        self.shape = self.nvec.shape
        self.dtype = np.dtype(np.int64)

    def contains(self, x):
        x = np.asarray(x)
        return x.shape == self.shape and np.issubdtype(x.dtype, np.integer) and bool(np.all((x >= 0) & (x < self.nvec)))

    def sample(self):
        return self._rng.integers(self.nvec).astype(self.dtype)

    def __repr__(self):
        return f"MultiDiscrete({self.nvec.tolist()})"


try:  # gymnasium.vector imported as a submodule: this module may load while gymnasium itself is loading
    from gymnasium.vector import VectorEnv as _VectorBase
except ImportError:
    _VectorBase = object
try:
    from gymnasium.vector import AutoresetMode as _NEXT_STEP
except ImportError:
    _NEXT_STEP = None


class DiveVectorEnv(_VectorBase):
    """num_envs DiveEnvs stepped together on one bathysim.Batch, in Gymnasium's VectorEnv API.

        env = DiveVectorEnv(num_envs=8)
        observations, infos = env.reset(seed=1)           # env i seeded 1 + i
        observations, rewards, terminated, truncated, infos = env.step(env.action_space.sample())

    Every keyword but num_envs and threads is DiveEnv's, and environment i
    is exactly DiveEnv(...) reset with the same seed and given the same
    actions: the same observations, rewards and ends. reset(seed=s) seeds
    environment i with s + i (a list gives each its own); options go to
    every one.

    Autoreset, Gymnasium 1.x's rule (the next step): the step on which an
    environment terminates or is truncated returns its last observation;
    on the following step() its action is ignored and it starts a new
    episode instead (drawn from its own random generator, as DiveEnv.reset()
    without a seed), returning the new episode's first observation with
    reward 0 and neither flag set. infos hold arrays, each with its "_name"
    mask, as Gymnasium's vector environments give them (settled_after_s
    only where the dive has settled).

    A step() of all the environments is one call into the library, every
    environment's whole part done on the thread of the batch's pool that
    steps its simulator, all at once: its keys pressed, its frame_skip steps,
    its dive scored (DiveTask's own C++ code), its observation and infos
    written into the arrays returned; an environment that starts afresh
    makes its new simulator and runs its transit there instead, while the
    others act (only its start is drawn in Python, before the call).
    """

    metadata = {"render_modes": [], "autoreset_mode": _NEXT_STEP.NEXT_STEP if _NEXT_STEP is not None else "NextStep"}

    def __init__(self, num_envs=8, threads=None, **dive):
        if "render_mode" in dive:
            raise Error("DiveVectorEnv renders nothing: no render_mode")
        self.num_envs = int(num_envs)
        # Each environment's task, start and random generator: a DiveEnv that
        # never makes a Sim of its own.
        self._envs = [DiveEnv(**dive) for _ in range(self.num_envs)]
        first = self._envs[0]
        self.frame_skip = first.frame_skip
        self.actions = first.actions
        self.single_observation_space = first.observation_space
        self.single_action_space = first.action_space
        n = self.num_envs
        box = _spaces.Box if _spaces is not None else Box
        self.observation_space = box(np.tile(first._low, (n, 1)), np.tile(first._high, (n, 1)), dtype=np.float32)
        if self.actions == "setpoints":
            space = first.action_space
            self.action_space = box(np.tile(space.low, (n, 1)), np.tile(space.high, (n, 1)), dtype=np.float32)
        else:
            self.action_space = (_spaces.MultiDiscrete if _spaces is not None else MultiDiscrete)([len(ACTIONS)] * n)
        self.batch = Batch(n, data_dir=first.data_dir, threads=threads)
        task = first.task
        self._scores = dive_scores(n, task.target, task.tolerance, task.hold_steps, task.max_steps)
        self._autoreset = np.zeros(n, dtype=bool)
        self._started = False
        self._observed = [name for name, _, _ in OBSERVED]
        self.batch._dive_setup(SETPOINT_KEYS if self.actions == "setpoints" else ACTION_KEYS, TRACKED,
                               self._observed, first._low, first._high)

    def _restarts(self, indices, seeds, options):
        """The new episodes of `indices` as _step_dives takes them: (scenario, transit steps)
        each, drawn as DiveEnv.reset draws them; None for every other environment."""
        restarts = [None] * self.num_envs
        for i in indices:
            env = self._envs[i]
            if seeds[i] is not None:
                env._rng = np.random.default_rng(seeds[i])
            scenario, env._start = env._draw_start(dict(options or {}))
            restarts[i] = (scenario, int(env._start["transit_steps"]))
        return restarts

    def _step_dives(self, choices, restarts):
        return self.batch._step_dives(self._scores, choices, self.frame_skip, restarts)

    def reset(self, seed=None, options=None):
        """Starts every environment's episode: (observations, infos)."""
        if seed is None:
            seeds = [None] * self.num_envs
        elif isinstance(seed, (int, np.integer)):
            seeds = [int(seed) + i for i in range(self.num_envs)]
        else:
            seeds = list(seed)
            if len(seeds) != self.num_envs:
                raise Error(f"seed: an int or {self.num_envs} seeds, not {len(seeds)}")
        if seed is not None:
            self.action_space.seed(seeds[0])
        restarts = self._restarts(range(self.num_envs), seeds, options)
        none = np.zeros((self.num_envs,) + ((len(SETPOINT_KEYS),) if self.actions == "setpoints" else ()),
                        dtype=np.int64)
        observations, _, _, _, infos = self._step_dives(none, restarts)
        self._autoreset[:] = False
        self._started = True
        return observations, infos

    def step(self, actions):
        """One action each: (observations, rewards, terminations, truncations, infos)."""
        if not self._started:
            raise Error("reset() first")
        n = self.num_envs
        space = self.single_action_space
        if self.actions == "setpoints":
            actions = np.asarray(actions, dtype=np.float32)
            if actions.shape != (n,) + space.shape:
                raise ValueError(f"one action for each of the {n} environments, not {actions.shape}")
            bad = ~self._autoreset & ~((actions >= space.low) & (actions <= space.high)).all(axis=1)
            if bad.any():
                raise ValueError(f"not an action of {space}: {actions[np.argmax(bad)]!r}")
            choices = setpoint_presses(self.batch.read(list(SETPOINT_STATE)), actions)
        else:
            actions = np.asarray(actions)
            if actions.shape != (n,):
                raise ValueError(f"one action for each of the {n} environments, not {actions.shape}")
            choices = actions.astype(np.int64)
        # One that ended starts afresh instead, on its simulator's thread as the others act.
        restarts, drawn = None, []
        if self._autoreset.any():
            ending = np.flatnonzero(self._autoreset).tolist()
            drawn = [(self._envs[i], self._envs[i]._rng.bit_generator.state, self._envs[i]._start) for i in ending]
            restarts = self._restarts(ending, [None] * n, None)
        try:
            observations, rewards, terminated, truncated, infos = self._step_dives(choices, restarts)
        except Error:
            for env, state, start in drawn:  # a refused step draws no start
                env._rng.bit_generator.state, env._start = state, start
            bad = ~self._autoreset & ((choices < 0) | (choices >= len(ACTIONS))) if choices.ndim == 1 else None
            if bad is not None and bad.any():
                raise ValueError(f"not an action of {space}: {actions[np.argmax(bad)]!r}") from None
            raise
        self._autoreset = terminated | truncated
        return observations, rewards, terminated, truncated, infos

    def close(self, **kwargs):
        """Ends every dive and frees the simulators."""
        if getattr(self, "batch", None) is not None:
            self.batch.close()
            self.batch = None
