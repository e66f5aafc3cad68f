#!/usr/bin/python3
"""The batch and the vector environment against one simulator, in one run.

Steps a second, best of three, taking turns: one Sim's run(steps, 10
fields) on the all-on dive (bench/README.md) against Batch(8, threads=8)
running the same dive in each of its simulators (8 x steps in one call,
counted in all), and Batch(16, threads=15); then one DiveEnv at
frame_skip 4 against DiveVectorEnv(num_envs=8) on 8 threads, environment
steps a second of the same random actions after reset (a vector step
counts 8). Then the resident size of a Batch of 100 all-on simulators
after 100 steps each, over the interpreter's with the module loaded, in a
fresh interpreter.

    PYTHONPATH=build/python /usr/bin/python3 bench/batch_figures.py [steps] [actions]   (defaults 100000, 2000)
"""
import os
import subprocess
import sys
import time

import numpy as np

import bathysim
from bathysim.env import DiveEnv, DiveVectorEnv

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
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


def main():
    if sys.argv[1:] == ["--memory"]:  # in a fresh interpreter
        print(" ".join(f"{value:.3f}" for value in memory()))
        return
    steps = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    best = dict.fromkeys(("one", "batch8", "batch16", "env", "vector"), 0.0)
    for _ in range(3):
        best["one"] = max(best["one"], one_sim(steps))
        best["batch8"] = max(best["batch8"], batch(steps, 8, 8))
        best["batch16"] = max(best["batch16"], batch(steps, 16, 15))
        best["env"] = max(best["env"], one_env(count))
        best["vector"] = max(best["vector"], vector_env(count, 8))
    measured = subprocess.run([sys.executable, __file__, "--memory"], check=True, capture_output=True, text=True)
    base, each = (float(value) for value in measured.stdout.split())
    print(f"all-on dive, {steps} steps a simulator, best of three; nproc {os.cpu_count()},"
          f" load {os.getloadavg()[0]:.1f}")
    print(f"  one Sim.run: {best['one']:12,.0f} steps/s")
    print(f"  Batch(8, threads=8).run: {best['batch8']:12,.0f} steps/s, {best['batch8'] / best['one']:.2f}x")
    print(f"  Batch(16, threads=15).run: {best['batch16']:12,.0f} steps/s, {best['batch16'] / best['one']:.2f}x")
    print(f"DiveEnv, frame_skip 4, {count} random actions after reset:")
    print(f"  one DiveEnv: {best['env']:12,.0f} env steps/s")
    print(f"  DiveVectorEnv(num_envs=8): {best['vector']:12,.0f} env steps/s, {best['vector'] / best['env']:.2f}x")
    print(f"memory: interpreter with the module {base:.1f} MiB; a Batch of 100 all on: {each:.2f} MiB a simulator")


if __name__ == "__main__":
    main()
