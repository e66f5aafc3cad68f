#!/usr/bin/env python3
"""Runs the vehicle-step cross-check (vehicle_step.py) over dives chosen to
reach every branch of the vehicle model: a fall from the air into a calm sea
(hull above the wave crest, splash-down, displacement lost at the surface),
driving through a rough sea near the surface (wave draws every step, heading
through north, running astern, mission clock rolling over the hour), a heavy
vehicle driving up a seamount flank (hard and damaging contacts, put back
step after step), a fast drop onto the plain (damage, then lying on the
bottom), and a stay at 11000 m on the floor of the trench (deep leaks). Key
scripts work the pods, planes, rudder and pumps during the dives.

    tools/crosscheck/vehicle_cases.py BUILD/bin/bathysim-run [case ...]

The scenario files and key scripts are written into a temporary folder next
to a copy of data/ocean.sub. Exit status 0 when every case matches.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "data")
sys.path.insert(0, os.path.join(HERE, ".."))
import subfile  # noqa: E402


def contacts():
    # The contacts of the default scenario, so that the contact phase runs as usual.
    with open(os.path.join(DATA, "setup.sub")) as f:
        lines = f.read().splitlines()
    return [[float(x) for x in line.split(",")] for line in lines[3:18]]


def scenario(seed, north, east, heading, depth, speed, trim, sea_state, pods, hs, vs,
             clock=(0, 0, 0)):
    lines = [[seed, "ocean", north, east, heading, depth, speed],
             [trim[0], trim[1], 815000, 0, sea_state, 80, 400],
             [pods[0], pods[1], pods[2], hs, vs]] + contacts() + [list(clock)]
    return subfile.scenario_text(lines)


CASES = {
    # name: (scenario, key script, steps)
    "splash": (scenario(1234, 50, 10, 0.05, -2, 0, (0, 0), 1, (0, 0, 0), 0, 0),
               "5 F1\n5 F1\n5 F1\n5 F9\n5 F9\n30 F8\n30 F5\n30 F5\n30 F5\n30 F5\n"
               "80 Left\n80 Left\n80 Left\n100 Home\n100 Home\n100 PgDn\n"
               "150 1\n150 6\n150 6\n200 F4\n260 Down\n260 Down\n300 e\n", 400),
    "waves": (scenario(777, 50, 10, 6.2, 6, 3, (20000, 20000), 8, (274500, 0, 274500), 3, 0,
                       clock=(2, 59, 30)),
              "10 Right\n10 Right\n10 Right\n60 Up\n60 Up\n120 Ins\n120 End\n"
              "200 5\n200 2\n260 -\n260 -\n300 F6\n300 F7\n340 +\n", 400),
    "slope": (scenario(4242, 27, 17.3, 1.570796, 2135, 2.5, (90000, 90000), 2,
                       (549000, 0, 549000), 2, 1.5),
              "150 Right\n150 Right\n250 F2\n300 F10\n", 400),
    "drop": (scenario(99, 50, 10, 0, 3990, 3, (90000, 90000), 0, (0, 0, 0), 0, 3),
             "100 3\n100 1\n100 1\n", 200),
    # With this seed a leak starts at step 435 and the sea state changes at step 1144.
    "deep": (scenario(9, 40, 84, 0, 11000, 0, (26000, 26000), 12, (0, 0, 0), 0, 0),
             "", 1200),
}


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    runner = os.path.abspath(argv[1])
    names = argv[2:] or list(CASES)
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        shutil.copy(os.path.join(DATA, "ocean.sub"), tmp)
        for name in names:
            text, keys, steps = CASES[name]
            with open(os.path.join(tmp, name + ".sub"), "w", newline="") as f:
                f.write(text)
            key_file = os.path.join(tmp, name + ".keys")
            with open(key_file, "w") as f:
                f.write(keys)
            print(name + ": ", end="", flush=True)
            rc = subprocess.run([sys.executable, os.path.join(HERE, "vehicle_step.py"), runner,
                                 "--steps", str(steps), "--dir", tmp, "--scenario", name,
                                 "--keys", key_file]).returncode
            failed += rc != 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
