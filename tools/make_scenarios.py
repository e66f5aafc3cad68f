#!/usr/bin/env python3
"""Writes the shipped scenarios data/setup.sub, vents.sub, trench.sub, sonar.sub.

Every scenario lies on the default sea, data/ocean.sub (make it first
with make_seafloor.py). A contact placed "on the bottom" is given a depth
a fixed height above the seafloor under it, so that moving the seafloor
moves the contacts with it. The files are written in the number form of
the simulator's save command, so a scenario saved unchanged by the
simulator reads back the same. Deterministic; run from anywhere:

    python3 tools/make_scenarios.py
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from subfile import depth_at, read_seafloor, scenario_text  # noqa: E402

DATA = os.path.join(HERE, "..", "data")
SEAFLOOR = "ocean"

CRUISER = 8.7e-05   # moves, hears the vehicle
WANDERER = 8.8e-05  # moves, turns now and then, hears the vehicle
VENT = 7e-05        # hot water and an upward flow within 100 m
OBSTACLE = -1.0     # silent, unseen: only a collision hurts

EAST_HEADING = 1.570796  # radians
NEUTRAL_TRIM = 26000     # grams in each tank: a submerged vehicle floats level
BALLAST = 815000


def compass(degrees):
    """A compass heading in degrees as radians, to the digits the file keeps."""
    return round(math.radians(degrees), 6)


class Sea:
    def __init__(self):
        self.scale, self.depth, self.region = read_seafloor(os.path.join(DATA, SEAFLOOR + ".sub"))

    def floor(self, north, east):
        return depth_at(self.depth, east, north)

    def above_floor(self, north, east, height):
        """A depth `height` metres above the seafloor, in whole metres."""
        return float(math.floor(self.floor(north, east) - height))


def contact(signature, north, east, speed, depth, heading_degrees):
    return [signature, north, east, speed, depth, compass(heading_degrees)]


def scenario(seed, vehicle, trim, environment, pods, contacts, clock=(0, 0, 0)):
    """The 19 lines of a scenario.

    vehicle = (north, east, heading in degrees, depth, speed);
    trim = (fore, aft) grams; environment = (sea state, layer 1, layer 2);
    pods = (left, centre, right, horizontal speed, vertical speed).
    """
    assert len(contacts) == 15
    north, east, heading, depth, speed = vehicle
    lines = [[seed, SEAFLOOR, north, east, compass(heading), depth, speed],
             [trim[0], trim[1], BALLAST, 0, environment[0], environment[1], environment[2]],
             list(pods)]
    lines += contacts
    lines.append(list(clock))
    return lines


def vent_field(sea):
    """Three vents along the ridge crest east of the island, 15 m above the floor."""
    spots = [(50.0, 47.0), (48.6, 46.9), (51.2, 47.3)]
    return [contact(VENT, n, e, 0, sea.above_floor(n, e, 15), 0) for n, e in spots]


def setup(sea):
    """The default sea: at the surface off the island, bow towards the ridge."""
    vents = vent_field(sea)
    contacts = [
        # two cruisers: a fast one that closes on what it hears, a slow one that flees
        contact(CRUISER, 58.0, 28.0, 9.0, 60.0, 120),
        contact(CRUISER, 40.0, 62.0, 2.5, 300.0, 0),
        # a wanderer off the island's south shore
        contact(WANDERER, 44.0, 36.0, 1.5, 120.0, 90),
    ] + vents + [
        # moored beacons (plain sources of sound)
        contact(2e-04, 52.5, 40.0, 0, 80.0, 0),
        contact(5e-04, 47.0, 44.0, 0, 300.0, 0),
        contact(3e-04, 70.0, 72.0, 0, 500.0, 0),
        contact(1e-03, 30.0, 20.0, 0, 40.0, 0),
        # a lander on the trench floor
        contact(2e-04, 40.0, 84.0, 0, sea.above_floor(40.0, 84.0, 20), 0),
        # a research ship holding station over the ridge
        contact(1e-03, 55.0, 45.0, 0, 4.0, 0),
        # obstacles near the route: a wreck off the shelf, rocks on the saddle and by the vents
        contact(OBSTACLE, 50.6, 38.8, 0, sea.above_floor(50.6, 38.8, 5), 0),
        contact(OBSTACLE, 49.6, 43.0, 0, sea.above_floor(49.6, 43.0, 8), 0),
        contact(OBSTACLE, 50.3, 47.1, 0, sea.above_floor(50.3, 47.1, 10), 0),
    ]
    return scenario(1957, (50.0, 38.6, 90, 0, 0), (NEUTRAL_TRIM, NEUTRAL_TRIM),
                    (2, 80, 400), (0, 0, 0, 0, 0), contacts)


SCENARIOS = {"setup": setup}


def main():
    sea = Sea()
    for name, make in SCENARIOS.items():
        path = os.path.join(DATA, name + ".sub")
        with open(path, "w", newline="") as f:
            f.write(scenario_text(make(sea)))
        print("wrote %s" % os.path.normpath(path))


if __name__ == "__main__":
    main()
