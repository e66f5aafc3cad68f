#!/usr/bin/python3
"""The Python module's speed and memory beside bathysim-run, in one run.

Steps a second on the same all-on dive (bench/README.md), best of three,
the three taking turns: bathysim-run with its key script; a Python loop
that presses a key every 40 steps and reads three fields after every
step(); sim.run(steps, 10 fields). The runner is timed as a process (its
start-up included), the Python figures from Sim() on. Then the resident
size of one Sim and of 100 Sims alive in one process (all on, 100 steps
each), over that of the interpreter with the module loaded, in a fresh
interpreter.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_figures.py [steps]   (default 100000; BUILD=folder)
"""
import os
import subprocess
import sys
import tempfile
import time

import bathysim

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("BUILD", os.path.join(ROOT, "build"))
DATA = os.path.join(ROOT, "data")
ALL_ON = ["f", "s", "a"] + ["]"] * 100 + ["o", "Space"]
LOOP_KEY = "."          # the bearing cursor: a key that changes nothing of the dive
KEY_EVERY = 40
READ = ("depth", "speed", "heading")
COLUMNS = ("depth", "speed", "heading", "pitch", "dive_rate", "north", "east",
           "battery_charge", "water_depth", "bottom_clearance")


def runner(steps, folder):
    script = os.path.join(folder, "all_on.keys")
    with open(script, "w", encoding="utf-8") as f:
        f.writelines(f"0 {key}\n" for key in ALL_ON)
        f.writelines(f"{step} {LOOP_KEY}\n" for step in range(KEY_EVERY, steps, KEY_EVERY))
    start = time.perf_counter()
    subprocess.run([os.path.join(BUILD, "bin", "bathysim-run"), "--steps", str(steps), "--dir", DATA,
                    "--keys", script], check=True, stdout=subprocess.DEVNULL, cwd=folder)
    return steps / (time.perf_counter() - start)


def all_on_sim(folder):
    sim = bathysim.Sim(data_dir=DATA)
    for key in ALL_ON:
        sim.press(key)
    return sim


def python_loop(steps, folder):
    start = time.perf_counter()
    with all_on_sim(folder) as sim:
        state = sim.state
        for step in range(steps):
            if step and step % KEY_EVERY == 0:
                sim.press(LOOP_KEY)
            sim.step()
            for name in READ:
                state[name]
        assert sim.steps == steps
    return steps / (time.perf_counter() - start)


def columnar(steps, folder):
    start = time.perf_counter()
    with all_on_sim(folder) as sim:
        columns = sim.run(steps, list(COLUMNS))
        assert len(columns["depth"]) == steps
    return steps / (time.perf_counter() - start)


def resident_mib():
    with open("/proc/self/statm", encoding="ascii") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") / 2**20


def memory(folder):
    base = resident_mib()
    one = all_on_sim(folder)
    one.step(100)
    after_one = resident_mib()
    many = [all_on_sim(folder) for _ in range(99)]
    for sim in many:
        sim.step(100)
    after_many = resident_mib()
    for sim in [one] + many:
        sim.close()
    return base, after_one - base, after_many - base


def main():
    if sys.argv[1:] == ["--memory"]:  # in a fresh interpreter, no memory of earlier runs to reuse
        with tempfile.TemporaryDirectory() as folder:
            print(" ".join(f"{value:.2f}" for value in memory(folder)))
        return
    steps = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
    best = {"runner": 0.0, "loop": 0.0, "run": 0.0}
    with tempfile.TemporaryDirectory() as folder:
        for _ in range(3):
            best["runner"] = max(best["runner"], runner(steps, folder))
            best["loop"] = max(best["loop"], python_loop(steps, folder))
            best["run"] = max(best["run"], columnar(steps, folder))
    measured = subprocess.run([sys.executable, __file__, "--memory"], check=True, capture_output=True, text=True)
    base, one, hundred = (float(value) for value in measured.stdout.split())
    print(f"all-on dive, {steps} steps, best of three; nproc {os.cpu_count()}, load {os.getloadavg()[0]:.1f}")
    print(f"  bathysim-run (key every {KEY_EVERY} steps): {best['runner']:10,.0f} steps/s")
    print(f"  Python loop (key every {KEY_EVERY}, 3 reads a step): {best['loop']:10,.0f} steps/s,"
          f" {best['loop'] / best['runner']:.2f} of the runner")
    print(f"  sim.run({steps}, {len(COLUMNS)} fields): {best['run']:10,.0f} steps/s,"
          f" {best['run'] / best['runner']:.2f} of the runner")
    print(f"memory: interpreter with the module {base:.1f} MiB; one Sim +{one:.1f} MiB;"
          f" 100 Sims +{hundred:.1f} MiB ({hundred / 100:.2f} MiB each)")


if __name__ == "__main__":
    main()
