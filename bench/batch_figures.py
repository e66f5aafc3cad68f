#!/usr/bin/python3
"""The batch and the vector environment against one simulator, in one run.

Steps a second, best of three, taking turns: one Sim's run(steps, 10
fields) on the all-on dive (bench/README.md) against Batch(8, threads=8)
running the same dive in each of its simulators (8 x steps in one call,
counted in all), and Batch(16, threads=15); then one DiveEnv at
frame_skip 4 against DiveVectorEnv(num_envs=8) on 8 threads, environment
steps a second of the same random actions after reset (a vector step
counts 8); and a reset of one simulator of a batch to the batch's own
start. Then the resident size of a Batch of 100 all-on simulators
after 100 steps each, over the interpreter's with the module loaded, in a
fresh interpreter. Beside them, in every round, the machine's own limit:
8 and 15 separate bathysim-run processes of the same dive at once against
one alone.

    PYTHONPATH=build/python /usr/bin/python3 bench/batch_figures.py [steps] [actions] [--before FOLDER] [--rounds K]

(defaults 100000, 2000, 3 rounds). --before FOLDER: the same figures of
another build's module folder (the code before a change, e.g. a worktree
of main's build/python) too, the two builds taking turns, each round of
each in a fresh interpreter, side by side. The best of the rounds is
shown, and each round's ratios with the cores the machine's other work
kept busy in the second before it (this script idle).
"""
import json
import os
import subprocess
import sys
import tempfile
import time

import numpy as np

import bathysim
from bathysim.env import DiveEnv, DiveVectorEnv

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
RUNNER = os.environ.get("BATHYSIM_RUNNER", os.path.join(ROOT, "build", "bin", "bathysim-run"))
ALL_ON = ["f", "s", "a"] + ["]"] * 100 + ["o", "Space"]
COLUMNS = ["depth", "speed", "heading", "pitch", "dive_rate", "north", "east",
           "battery_charge", "water_depth", "bottom_clearance"]


def one_sim(steps):
    start = time.perf_counter()
    with bathysim.Sim(data_dir=DATA) as sim:
        for key in ALL_ON:
            sim.press(key)
        assert len(sim.run(steps, COLUMNS)["depth"]) == steps
    return steps / (time.perf_counter() - start)


def batch(steps, n, threads):
    start = time.perf_counter()
    with bathysim.Batch(n, data_dir=DATA, threads=threads) as many:
        for i in range(n):
            for key in ALL_ON:
                many.press(i, key)
        assert many.run(steps, COLUMNS)["depth"].shape == (n, steps)
    return n * steps / (time.perf_counter() - start)


def actions(count, n):
    return np.random.default_rng(1).integers(0, 16, size=(count, n))


def one_env(count):
    env = DiveEnv(data_dir=DATA)
    env.reset(seed=1)
    chosen = actions(count, 1)
    start = time.perf_counter()
    for action in chosen:
        _, _, terminated, truncated, _ = env.step(int(action[0]))
        if terminated or truncated:
            env.reset()
    done = count / (time.perf_counter() - start)
    env.close()
    return done


def vector_env(count, n):
    env = DiveVectorEnv(num_envs=n, threads=n, data_dir=DATA)
    env.reset(seed=1)
    chosen = actions(count, n)
    start = time.perf_counter()
    for action in chosen:
        env.step(action)
    done = n * count / (time.perf_counter() - start)
    env.close()
    return done


def resident_mib():
    with open("/proc/self/statm", encoding="ascii") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") / 2**20


def memory(n=100):
    base = resident_mib()
    many = bathysim.Batch(n, data_dir=DATA)
    for i in range(n):
        for key in ALL_ON:
            many.press(i, key)
    many.step(100)
    grown = resident_mib() - base
    many.close()
    return base, grown / n


def resets(count=50):
    """Resets a second of one simulator of a batch to the batch's own start."""
    with bathysim.Batch(2, data_dir=DATA, threads=2) as many:
        many.step(10)
        start = time.perf_counter()
        for _ in range(count):
            many.reset(0)
        return count / (time.perf_counter() - start)


def processes(steps, n):
    """n bathysim-run processes of the all-on dive started together: n x steps a second."""
    with tempfile.TemporaryDirectory() as folder:
        keys = os.path.join(folder, "all_on.keys")
        with open(keys, "w", encoding="ascii") as f:
            f.write("".join(f"0 {key}\n" for key in ALL_ON))
        start = time.perf_counter()
        running = [subprocess.Popen([RUNNER, "--steps", str(steps), "--keys", keys, "--dir", DATA],
                                    stdout=subprocess.DEVNULL) for _ in range(n)]
        if any(process.wait() != 0 for process in running):
            sys.exit("bathysim-run failed")
        return n * steps / (time.perf_counter() - start)


def machine_limit(steps):
    """8 and 15 processes at once against one alone, as ratios."""
    one = processes(steps, 1)
    return {"processes8": processes(steps, 8) / one, "processes15": processes(steps, 15) / one}


def busy_cores(seconds=1.0):
    """How many cores the machine's other work keeps busy, over `seconds` of this script idle."""
    def times():
        with open("/proc/stat", encoding="ascii") as f:
            values = [int(value) for value in f.readline().split()[1:]]
        return sum(values), values[3] + values[4]  # all, idle and waiting on I/O

    total, idle = times()
    time.sleep(seconds)
    total_after, idle_after = times()
    return os.cpu_count() * (1 - (idle_after - idle) / max(total_after - total, 1))


def one_round(steps, count):
    """One turn of every speed figure."""
    return {"one": one_sim(steps), "batch8": batch(steps, 8, 8), "batch16": batch(steps, 16, 15),
            "env": one_env(count), "vector": vector_env(count, 8), "resets": resets()}


def in_fresh_interpreter(folder, *arguments):
    """This script's output with the module of `folder` (None: this interpreter's)."""
    env = dict(os.environ)
    if folder is not None:
        env["PYTHONPATH"] = folder
    done = subprocess.run([sys.executable, __file__, *arguments], check=True, capture_output=True, text=True, env=env)
    return done.stdout


def report(name, best, base, each):
    print(f"{name}:")
    print(f"  one Sim.run: {best['one']:12,.0f} steps/s")
    print(f"  Batch(8, threads=8).run: {best['batch8']:12,.0f} steps/s, {best['batch8'] / best['one']:.2f}x")
    print(f"  Batch(16, threads=15).run: {best['batch16']:12,.0f} steps/s, {best['batch16'] / best['one']:.2f}x")
    print(f"  one DiveEnv: {best['env']:12,.0f} env steps/s")
    print(f"  DiveVectorEnv(num_envs=8): {best['vector']:12,.0f} env steps/s, {best['vector'] / best['env']:.2f}x")
    print(f"  Batch.reset(i) to the batch's own start: {1e6 / best['resets']:8.1f} us")
    print(f"  memory: interpreter with the module {base:.1f} MiB; a Batch of 100 all on: {each:.2f} MiB a simulator")


def main():
    arguments = sys.argv[1:]
    if arguments == ["--memory"]:  # in a fresh interpreter
        print(" ".join(f"{value:.3f}" for value in memory()))
        return
    if arguments[:1] == ["--round"]:
        print(json.dumps(one_round(int(arguments[1]), int(arguments[2]))))
        return
    before = None
    if "--before" in arguments:
        at = arguments.index("--before")
        before = os.path.abspath(arguments[at + 1])
        del arguments[at:at + 2]
    rounds = 3
    if "--rounds" in arguments:
        at = arguments.index("--rounds")
        rounds = int(arguments[at + 1])
        del arguments[at:at + 2]
    steps = int(arguments[0]) if len(arguments) > 0 else 100000
    count = int(arguments[1]) if len(arguments) > 1 else 2000
    builds = ([("before", before)] if before else []) + [("after" if before else "this build", None)]
    best = {name: {} for name, _ in builds}
    each_round = []
    for _ in range(rounds):
        others = busy_cores()
        ratios = {}
        for name, folder in builds:
            figures = json.loads(in_fresh_interpreter(folder, "--round", str(steps), str(count)))
            for key, value in figures.items():
                best[name][key] = max(best[name].get(key, 0.0), value)
            ratios[name] = (figures["batch8"] / figures["one"], figures["batch16"] / figures["one"])
        limit = machine_limit(steps)
        each_round.append((others, os.getloadavg()[0], ratios, limit))
    loads = [load for _, load, _, _ in each_round]
    print(f"all-on dive, {steps} steps a simulator; DiveEnv at frame_skip 4, {count} random actions after reset;"
          f" best of {rounds}; nproc {os.cpu_count()}, load {min(loads):.1f} to {max(loads):.1f}")
    for name, folder in builds:
        base, each = (float(value) for value in in_fresh_interpreter(folder, "--memory").split())
        report(name, best[name], base, each)
    print("each round: Batch(8, threads=8) and Batch(16, threads=15) over that round's one Sim.run;"
          " 8 and 15 bathysim-run at once over one alone; the cores other work kept busy just before it,"
          " the load average just after it (this script's own work in it)")
    for others, load, ratios, limit in each_round:
        builds_text = "; ".join(f"{name} {eight:.2f}x {sixteen:.2f}x" for name, (eight, sixteen) in ratios.items())
        print(f"  {others:4.1f} cores busy, load {load:4.1f}: {builds_text};"
              f" processes {limit['processes8']:.2f}x {limit['processes15']:.2f}x")


if __name__ == "__main__":
    main()
