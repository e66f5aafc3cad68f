"""Running the built bathysim-report and reading golden traces in the tests."""
import json
import os
import subprocess

BUILD = os.environ["BATHYSIM_BUILD_DIR"]
SOURCE = os.environ["BATHYSIM_SOURCE_DIR"]
REPORT = os.path.join(BUILD, "bin", "bathysim-report")
GOLDEN = os.path.join(SOURCE, "tests", "golden")


def run_report(*args, cwd=None):
    return subprocess.run([REPORT, *args], capture_output=True, text=True, cwd=cwd)


def records(path):
    with open(path) as f:
        return [json.loads(line) for line in f]


def run_reports(runs):
    """Runs the report once for each (args, preexec_fn or None) at the same
    time; their CompletedProcess in the same order."""
    started = [(args, subprocess.Popen([REPORT, *args], stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True, preexec_fn=limit))
               for args, limit in runs]
    done = []
    for args, process in started:
        out, err = process.communicate()
        done.append(subprocess.CompletedProcess(args, process.returncode, out, err))
    return done
