#!/usr/bin/env python3
"""Seeded random key script for a long headless soak run.

    tools/random_keys.py SEED STEPS [> soak.keys]

Writes a key script for bathysim-run that presses, spread over STEPS steps,
every key of the command set (helm, trim, map and view, sensor and display
switches, samples, Tab, Delete and Insert, the function keys with and
without Shift, Ctrl and Alt, and any character or extended code), plus:

- fast runs: Space, then some steps later a key that only ends the run;
- pauses: "x", then the key that ends the pause;
- saves: "=", then a short name and Enter; sometimes an empty answer, a name
  longer than eight characters, the running seafloor's own name, a folder's
  name ("folder", when the working folder holds a folder "folder.sub") or a
  name in a folder that does not exist.

Esc is pressed only to end a fast run or a pause, where it is swallowed, so
the run lasts all its steps. The same SEED and STEPS always give the same
script.
"""

import random
import sys

# Single characters of the command set and the ones without a command
# (both must be harmless), written as the key script takes them.
# Pause ("x"), save ("=") and fast run (space) take the keys after them, so
# they are pressed only where the script gives them those keys.
TAKES_KEYS = {ord("x"), ord("="), ord(" ")}
# A double quote would open a quoted string in the script: written by code.
PRINTABLE = [chr(c) if c != 34 else "char:34" for c in range(33, 127) if c not in TAKES_KEYS]
NAMED = ["Backspace", "Enter", "Tab", "Del", "Ins", "Up", "Down",
         "Left", "Right", "Home", "End", "PgUp", "PgDn"]
FUNCTION = [f"F{n}" for n in range(1, 13)]
MODIFIED = ([f"{m}+F{n}" for m in ("Shift", "Ctrl", "Alt") for n in range(1, 11)]
            + [f"Ctrl+{k}" for k in ("Left", "Right", "Home", "End", "PgUp", "PgDn")]
            + [f"Alt+{c}" for c in "ZXCVBNM1234567890-="]
            + [f"Ctrl+{c}" for c in "abcdefghijklmnopqrstuvwxyz"])
# Codes that only a raw extended key sends (42, 69, 70, 74, 76, 78 among them).
EXTENDED = [f"code:{n}" for n in range(256)]
# Any single character but Esc (which would end the run).
CHARACTERS = [f"char:{n}" for n in range(256) if n != 27 and n not in TAKES_KEYS]

# Keys that the operator presses often, weighted up so the run moves about:
# pods, planes, rudder, pumps, map and sensors.
COMMON = ["F1", "F3", "F5", "F7", "F9", "F11", "Enter", "Backspace", "+", "-",
          "Home", "End", "PgUp", "PgDn", "Up", "Down", "Left", "Right", "Del",
          "Ins", "1", "2", "3", "4", "5", "6", "e", "m", "o", "z", "i", "j",
          "k", "a", "s", "f", "t", "[", "]", "v", "c", "q", "w", "p", "/",
          "\\", ",", ".", "r", "*", "Tab", "U", "V", "W", "X", "Y", "Z", "d",
          "g", "l", "u", "n"]

SAVE_NAMES = ["soak", "run1", "a", "deep", "x_2", "longername12", "setup2"]


def save_answer(rng):
    """The answer typed at the "output file:" prompt."""
    roll = rng.random()
    if roll < 0.15:
        return []                      # empty answer: nothing is saved
    if roll < 0.25:
        return ['"ocean"']             # the running seafloor: refused
    if roll < 0.32:
        return ['"folder"']            # a folder of that name: fails
    if roll < 0.38:
        return ['"nodir/s"']           # a folder that does not exist
    return [f'"{rng.choice(SAVE_NAMES)}"']


def any_key(rng):
    roll = rng.random()
    if roll < 0.55:
        return rng.choice(COMMON)
    if roll < 0.70:
        return rng.choice(PRINTABLE)
    if roll < 0.78:
        return rng.choice(NAMED + FUNCTION)
    if roll < 0.88:
        return rng.choice(MODIFIED)
    if roll < 0.94:
        return rng.choice(EXTENDED)
    return rng.choice(CHARACTERS)


def ending_key(rng):
    """A key that ends a fast run or a pause and does nothing else."""
    return "Esc" if rng.random() < 0.3 else any_key(rng)


def script(seed, steps):
    rng = random.Random(seed)
    lines = [f"# random keys, seed {seed}, {steps} steps"]
    # Every key once near the start, so none is left out however short the run.
    everything = PRINTABLE + NAMED + FUNCTION + MODIFIED + EXTENDED + CHARACTERS
    step = 0
    for key in everything:
        lines.append(f"{step} {key}")
        step += rng.randint(0, 2)
    lines += [f"{step} x", f"{step} Esc", f"{step} Space", f"{step + 5} Esc", f"{step + 6} ="]
    lines += [f"{step + 6} {a}" for a in save_answer(rng)] + [f"{step + 6} Enter"]
    step += 7
    while step < steps:
        step += int(rng.expovariate(1 / 40.0))
        if step >= steps:
            break
        roll = rng.random()
        if roll < 0.03:
            length = rng.choice([1, 3, 20, 200, 2000])
            lines += [f"{step} Space", f"{step + length} {ending_key(rng)}"]
            step += length
        elif roll < 0.05:
            lines += [f"{step} x", f"{step} {ending_key(rng)}"]
        elif roll < 0.06:
            lines.append(f"{step} =")
            lines += [f"{step} {a}" for a in save_answer(rng)] + [f"{step} Enter"]
        else:
            lines.append(f"{step} {any_key(rng)}")
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: random_keys.py SEED STEPS")
    sys.stdout.write(script(int(argv[1]), int(argv[2])))


if __name__ == "__main__":
    main(sys.argv)
