"""What the input file is: a state trace (JSON Lines) or a recording (a key
script whose '#' lines name its scenario and its length); a recording is
replayed headless by bathysim-run to get its trace."""
import glob
import os
import re
import shutil
import subprocess

from .lines import TraceError

KEY_LINE = re.compile(r"^\s*\d+\s+\S")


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


def runner(program_dir):
    own = os.path.join(program_dir, "bathysim-run")
    if os.path.isfile(own) and os.access(own, os.X_OK):
        return own
    found = shutil.which("bathysim-run")
    if not found:
        raise TraceError("bathysim-run not found next to bathysim-report or on PATH")
    return found


def run_recording(path, program_dir, work_dir):
    """Runs the recording in a scratch folder (its saves stay there) and
    returns the path of its trace."""
    program = runner(program_dir)
    for scenario_file in glob.glob(os.path.join(os.path.dirname(os.path.abspath(path)), "*.sub")):
        shutil.copy(scenario_file, work_dir)
    trace = os.path.join(work_dir, "replay.jsonl")
    command = [program, "--replay", os.path.abspath(path), "--dir", work_dir, "--trace", trace]
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        raise TraceError(f"{path}: bathysim-run failed: {done.stderr.strip()}")
    return trace
