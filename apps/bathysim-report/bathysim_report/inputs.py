"""What the input file is: a state trace (JSON Lines) or a recording (a key
script whose '#' lines name its scenario and its length); a recording is
replayed headless by bathysim-run, its trace read from a pipe as it comes."""
import ctypes
import glob
import os
import re
import shutil
import signal
import stat
import subprocess

from . import input_files
from .lines import TraceError

KEY_LINE = re.compile(r"^\s*\d+\s+\S")
STEP_OF_KEY = re.compile(r"^\s*(\d+)\s")
SCENARIO_TAG = re.compile(r"^#\s*scenario:(.*)$")
END_TAG = re.compile(r"^#\s*end after\s+(\d{1,15})\s+steps?\s*$")
PR_SET_PDEATHSIG = 1


def kind(path):
    input_files.check(path, "trace or recording")
    try:
        with open(path, "rb") as f:
            head = f.read(4096)
    except OSError as error:
        raise TraceError(f"{path}: cannot read ({error.strerror})") from None
    text = head.decode("utf-8", "replace").lstrip()
    if text.startswith("{"):
        return "trace"
    lines = [line for line in text.splitlines()[:-1] or text.splitlines() if line.strip()]
    if lines and all(line.lstrip().startswith("#") or KEY_LINE.match(line) for line in lines):
        return "recording"
    raise TraceError(f"{path}: neither a state trace (JSON Lines) nor a recording (key script)")


class Plan:
    """What a replay of a key script runs: its scenario (None: the default
    one), its steps, and whether the steps come from an end line."""

    def __init__(self, scenario, steps, from_end_line):
        self.scenario = scenario
        self.steps = steps
        self.from_end_line = from_end_line


def plan(path, steps=None):
    """The replay plan of a key script, by the runner's rule: the steps of
    its "# end after N steps" line, at least one past its last key (or
    `steps`, given with --steps)."""
    input_files.check(path, "recording", input_files.RECORDING_MOST)
    scenario, end, past_last_key = None, None, 0
    with open(path, "rb") as f:
        for raw in f:
            line = raw.decode("utf-8", "replace").strip()
            key = STEP_OF_KEY.match(line)
            if key:
                past_last_key = max(past_last_key, int(key.group(1)) + 1)
                continue
            tag = SCENARIO_TAG.match(line)
            if tag and scenario is None:
                scenario = tag.group(1).strip()
            tag = END_TAG.match(line)
            if tag:
                end = int(tag.group(1))
    if steps is not None:
        return Plan(scenario, steps, True)
    if end is None:
        return Plan(scenario, past_last_key, False)
    return Plan(scenario, max(end, past_last_key), True)


def what_was_taken(path, replay):
    """The warning for a key script that is not a whole recording, or None."""
    if replay.from_end_line:
        return None
    scenario = f'scenario "{replay.scenario}"' if replay.scenario else "the default scenario"
    return (f"{path}: no \"# end after N steps\" line, so taken as a recording cut short "
            f"after its last key: {replay.steps} steps of {scenario}; give --steps N "
            "for a longer dive")


def runner(program_dir):
    own = os.path.join(program_dir, "bathysim-run")
    if os.path.isfile(own) and os.access(own, os.X_OK):
        return own
    found = shutil.which("bathysim-run")
    if not found:
        raise TraceError("bathysim-run not found next to bathysim-report or on PATH")
    return found


def _mode(path):
    """The mode of the file `path` leads to, 0 when there is none."""
    try:
        return os.stat(path).st_mode
    except OSError:
        return 0


def _die_with_parent():
    """In the runner before it starts: end when the report ends, however."""
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)
    except (OSError, AttributeError):
        pass  # the pipe closing ends it too


class Replay:
    """bathysim-run replaying a recording in a scratch folder (its saves stay
    there), its trace on the pipe `stream`. Its own process group: the
    terminal's signals go to the report, which ends it."""

    def __init__(self, path, program_dir, work_dir, steps):
        self.path = path
        self.folder = os.path.dirname(os.path.abspath(path))
        self.work_dir = work_dir
        for scenario_file in glob.glob(os.path.join(self.folder, "*.sub")):
            # Only files: a folder or a pipe of that name is no scenario, and
            # a device would be copied without end.
            if not stat.S_ISREG(_mode(scenario_file)):
                continue
            try:
                shutil.copy(scenario_file, work_dir)
            except OSError as error:
                raise TraceError(f"{scenario_file}: cannot copy it for the replay "
                                 f"({error.strerror or error})") from None
        command = [runner(program_dir), "--replay", os.path.abspath(path), "--dir", work_dir,
                   "--steps", str(steps), "--trace", "/dev/stdout"]
        self.errors = open(os.path.join(work_dir, "runner.err"), "w+b")
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=self.errors,
                                        preexec_fn=_die_with_parent, start_new_session=True)
        self.stream = self.process.stdout

    def raise_failure(self, wait=False):
        """Raises TraceError with the runner's message when it failed: after
        the whole trace is read (`wait`), or after a trace error, in case the
        runner ending early was its cause (it may still be writing its last
        words on a busy machine: given some seconds to end)."""
        try:
            status = self.process.wait(timeout=None if wait else 15.0)
        except subprocess.TimeoutExpired:
            return
        if status != 0:
            self.errors.seek(0)
            message = self.errors.read().decode("utf-8", "replace").strip()
            message = message.replace(self.work_dir, self.folder)
            raise TraceError(f"{self.path}: bathysim-run failed: {message}")

    def stop(self):
        """Ends the runner if it still runs."""
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.stream.close()
        self.errors.close()
