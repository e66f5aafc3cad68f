"""What the input file is: a state trace (JSON Lines) or a recording (a key
script with '# scenario:' at the top); a recording is run headless by
bathysim-run to get its trace."""
import glob
import os
import re
import shutil
import subprocess

from .lines import TraceError

KEY_LINE = re.compile(r"^\s*\d+\s+\S")
SCENARIO = re.compile(r"^#\s*scenario:\s?(.*?)\s*$")
END = re.compile(r"^#\s*end after\s+(\d+)\s+steps")


def kind(path):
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


def recording_facts(path):
    """(scenario answer or None, steps at the end or None, last key step)."""
    scenario = steps = None
    last_key = 0
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if (m := SCENARIO.match(line)) and scenario is None:
                scenario = m.group(1)
            elif m := END.match(line):
                steps = int(m.group(1))
            elif KEY_LINE.match(line):
                last_key = max(last_key, int(line.split()[0]))
    return scenario, steps, last_key


def runner(program_dir):
    own = os.path.join(program_dir, "bathysim-run")
    if os.path.isfile(own) and os.access(own, os.X_OK):
        return own
    found = shutil.which("bathysim-run")
    if not found:
        raise TraceError("bathysim-run not found next to bathysim-report or on PATH")
    return found


def _has_replay(program):
    out = subprocess.run([program, "--help"], capture_output=True, text=True)
    return "--replay" in out.stdout + out.stderr


def run_recording(path, program_dir, work_dir):
    """Runs the recording in a scratch folder (its saves stay there) and
    returns the path of its trace."""
    program = runner(program_dir)
    for scenario_file in glob.glob(os.path.join(os.path.dirname(os.path.abspath(path)), "*.sub")):
        shutil.copy(scenario_file, work_dir)
    trace = os.path.join(work_dir, "replay.jsonl")
    if _has_replay(program):
        command = [program, "--replay", os.path.abspath(path)]
    else:
        scenario, steps, last_key = recording_facts(path)
        if scenario is None:
            raise TraceError(f"{path}: a key script without '# scenario:'; "
                             "give its trace instead")
        command = [program, "--keys", os.path.abspath(path), "--scenario", scenario,
                   "--steps", str(steps if steps is not None else last_key + 1)]
    command += ["--dir", work_dir, "--trace", trace]
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        raise TraceError(f"{path}: bathysim-run failed: {done.stderr.strip()}")
    return trace
