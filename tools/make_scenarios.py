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


def island_and_ridge_contacts(sea):
    """The contacts of the default sea: island, ridge and the basins on either side."""
    return [
        # two cruisers: a fast one that closes on what it hears, a slow one that flees
        contact(CRUISER, 58.0, 28.0, 9.0, 60.0, 120),
        contact(CRUISER, 40.0, 62.0, 2.5, 300.0, 0),
        # a wanderer off the island's south-east shore
        contact(WANDERER, 44.0, 38.0, 1.5, 100.0, 90),
    ] + vent_field(sea) + [
        # moored beacons (plain sources of sound)
        contact(2e-04, 52.5, 40.0, 0, 80.0, 0),
        contact(5e-04, 47.0, 44.0, 0, 300.0, 0),
        contact(3e-04, 71.0, 65.0, 0, 300.0, 0),  # over the east basin's seamount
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


def setup(sea):
    """The default sea: at the surface off the island, at rest, bow towards the ridge."""
    return scenario(1957, (50.0, 38.6, 90, 0, 0), (NEUTRAL_TRIM, NEUTRAL_TRIM),
                    (2, 80, 400), (0, 0, 0, 0, 0), island_and_ridge_contacts(sea))


def vents(sea):
    """Hovering 60 m above the first vent on the ridge crest, in its warm water."""
    n, e = 50.06, 47.0
    depth = sea.above_floor(50.0, 47.0, 75)
    return scenario(2113, (n, e, 0, depth, 0), (NEUTRAL_TRIM, NEUTRAL_TRIM),
                    (2, 80, 400), (0, 0, 0, 0, 0), island_and_ridge_contacts(sea))


def trench(sea):
    """At the western rim of the trench above its deepest point, bow towards it."""
    n, e = 40.0, 69.6
    depth = sea.above_floor(n, e, 150)
    contacts = [
        contact(CRUISER, 55.0, 62.0, 9.0, 80.0, 200),
        contact(CRUISER, 30.0, 66.0, 2.5, 300.0, 10),
        contact(WANDERER, 45.0, 70.0, 1.5, 3500.0, 150),
    ] + vent_field(sea) + [
        # landers on the trench floor and its wall, a beacon on the rim
        contact(2e-04, 40.0, 84.0, 0, sea.above_floor(40.0, 84.0, 20), 0),
        contact(3e-04, 36.0, 77.0, 0, sea.above_floor(36.0, 77.0, 30), 0),
        contact(5e-04, 43.0, 70.0, 0, sea.above_floor(43.0, 70.0, 20), 0),
        contact(3e-04, 71.0, 65.0, 0, 300.0, 0),
        # the support ship holding station off the rim, a beacon further north
        contact(1e-03, 40.5, 67.5, 0, 4.0, 0),
        contact(2e-04, 60.0, 64.0, 0, 1000.0, 0),
        # rock falls on the wall below the rim
        contact(OBSTACLE, 40.2, 73.0, 0, sea.above_floor(40.2, 73.0, 8), 0),
        contact(OBSTACLE, 39.8, 76.5, 0, sea.above_floor(39.8, 76.5, 8), 0),
        contact(OBSTACLE, 40.1, 80.0, 0, sea.above_floor(40.1, 80.0, 8), 0),
    ]
    return scenario(11034, (n, e, 90, depth, 0), (NEUTRAL_TRIM, NEUTRAL_TRIM),
                    (3, 80, 400), (0, 0, 0, 0, 0), contacts)


def sonar(sea):
    """A busy stretch of the west basin's far north-west, in the band under the
    deep layer: contacts near and far, one heard only by way of the 40 km
    convergence zone."""
    n, e = 88.0, 10.0
    contacts = [
        # a fast cruiser 40 km off, passing round the vehicle through the convergence zone
        contact(CRUISER, 12.0, 35.0, 9.0, 60.0, 72),
        # a slow cruiser close by, under the deep layer like the vehicle
        contact(CRUISER, 80.0, 18.0, 3.0, 450.0, 300),
        contact(WANDERER, 92.0, 15.0, 2.0, 500.0, 200),
        # moored sources of an acoustic range, all under the deep layer
        contact(2e-04, 85.0, 6.0, 0, 600.0, 0),
        contact(3e-04, 90.0, 20.0, 0, 800.0, 0),
        contact(2e-04, 78.0, 8.0, 0, 450.0, 0),
        contact(5e-04, 84.0, 14.0, 0, 1000.0, 0),
        contact(1e-04, 91.0, 7.0, 0, 420.0, 0),
        contact(3e-04, 72.0, 12.0, 0, 2000.0, 0),
        # a beacon moored on the flat top of the seamount, above the deep layer
        contact(2e-04, 74.0, 20.0, 0, 150.0, 0),
        # a survey ship on the surface and a second one over the seamount
        contact(1e-03, 86.0, 12.0, 0, 3.0, 0),
        contact(1e-03, 70.0, 25.0, 0, 3.0, 0),
        # wrecks on the seamount's top and a mooring anchor near the vehicle
        contact(OBSTACLE, 74.5, 19.5, 0, sea.above_floor(74.5, 19.5, 4), 0),
        contact(OBSTACLE, 73.6, 20.8, 0, sea.above_floor(73.6, 20.8, 4), 0),
        contact(OBSTACLE, 87.4, 10.5, 0, 520.0, 0),
    ]
    return scenario(4040, (n, e, 135, 405, 0), (NEUTRAL_TRIM, NEUTRAL_TRIM),
                    (2, 80, 400), (0, 0, 0, 0, 0), contacts)


SCENARIOS = {"setup": setup, "vents": vents, "trench": trench, "sonar": sonar}


def main():
    sea = Sea()
    for name, make in SCENARIOS.items():
        path = os.path.join(DATA, name + ".sub")
        with open(path, "w", newline="") as f:
            f.write(scenario_text(make(sea)))
        print("wrote %s" % os.path.normpath(path))


if __name__ == "__main__":
    main()
