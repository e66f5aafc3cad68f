"""The seafloor file (grid scale, then depth and region mask of each node,
east fastest) and the depth query the simulator makes: bilinear over the
cells with lower corner 2..98, 800 m anywhere else, in the same float
steps so that the depths come out as the program's own."""
import os
import re

import numpy as np

from . import input_files

GRID = 101
OUTSIDE_DEPTH = 800.0


class Seafloor:
    def __init__(self, grid_scale, depth, region, path):
        self.grid_scale = grid_scale
        self.depth = depth    # int16 [north, east]
        self.region = region  # int16 [north, east]
        self.path = path

    def depth_at(self, north, east):
        """Seafloor depth (m) at positions in grid units, as float32."""
        e32 = np.asarray(east, dtype=np.float32).astype(np.float64)
        n32 = np.asarray(north, dtype=np.float32).astype(np.float64)
        fe_floor = np.floor(e32)
        fn_floor = np.floor(n32)
        fe = (e32 - fe_floor).astype(np.float32).astype(np.float64)
        fn = (n32 - fn_floor).astype(np.float32).astype(np.float64)
        with np.errstate(invalid="ignore"):
            inside = (np.abs(50.0 - fe_floor) <= 48.0) & (np.abs(50.0 - fn_floor) <= 48.0)
        e = np.where(inside, fe_floor, 2).astype(np.int64)
        n = np.where(inside, fn_floor, 2).astype(np.int64)
        g = self.depth.astype(np.float64)
        total = (1.0 - fe - fn + fe * fn) * g[n, e]
        total = total + (fn - fe * fn) * g[n + 1, e]
        total = total + (fe - fe * fn) * g[n, e + 1]
        total = total + fe * fn * g[n + 1, e + 1]
        return np.where(inside, total, OUTSIDE_DEPTH).astype(np.float32)


def read_seafloor(path):
    input_files.check(path, "seafloor", input_files.SEAFLOOR_MOST)
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    items = [item.strip() for item in re.split(r"[,\r\n]", text)]
    items = [item for item in items if item]
    needed = 1 + 2 * GRID * GRID
    if len(items) < needed:
        raise ValueError(f"{path}: not a seafloor file ({len(items)} of {needed} numbers)")
    try:
        grid_scale = float(items[0])
        numbers = [float(v) for v in items[1:needed]]
    except ValueError as error:
        raise ValueError(f"{path}: not a seafloor file ({error})") from None
    if not 0 < grid_scale < float("inf"):
        raise ValueError(f"{path}: not a seafloor file (grid_scale {items[0]} is not a "
                         "positive finite number)")
    for number, item in zip(numbers, items[1:needed]):
        if not -32768 <= number <= 32767:  # NaN and infinities too
            raise ValueError(f"{path}: not a seafloor file ({item} is outside 16 bits)")
    values = np.array(numbers).astype(np.int64)
    pairs = values.reshape(GRID, GRID, 2)
    return Seafloor(grid_scale, pairs[:, :, 0].astype(np.int16),
                    pairs[:, :, 1].astype(np.int16), path)


def find_seafloor(name, folders):
    """The first NAME.sub in the folders given, or None."""
    for folder in folders:
        candidate = os.path.join(folder, name + ".sub")
        if os.path.isfile(candidate):
            return candidate
    return None
