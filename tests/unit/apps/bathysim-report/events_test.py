"""The report's events come from the simulator's own finder: the columns of
a chunk and the row before it handed over whole, a chunk's first surfacing
settled by the chunks before it, and a chunk's events carried back from a
worker process; cut anywhere, a trace gives the events it gives whole."""
import pickle
import unittest

import numpy as np

from bathysim_report import digest, events, fields

ROWS = 16


def dive():
    """Sixteen steps: a fast run, a dive to 30 m and up again (a surfacing),
    rocking at the surface, a leak, a save with a name no ASCII holds, a
    hard contact, a key taken (the name still held: no save) and a contact
    detected."""
    cols = {name: np.zeros(ROWS) for name in fields.SCALARS}
    cols["step"] = np.arange(101, 101 + ROWS, dtype=np.float64)
    cols["depth"] = np.array([3, 10, 30, 12, 4, 0.2, 0.7, 0.3, 8, 0.1, 1, 1, 1, 1, 1, 1], dtype=np.float64)
    cols["fast_run"][1:4] = 1
    cols["horizontal_speed"][:] = 1.0
    cols["north"] = np.arange(ROWS, dtype=np.float64)
    cols["previous_north"] = cols["north"] - 1
    cols["on_bottom"][10:12] = 1
    cols["previous_north"][10:12] = cols["north"][10:12]
    for name, count in fields.ARRAYS.items():
        cols[name] = np.zeros((ROWS, count))
    cols["leak_rate"][7:, 5] = 0.1
    cols["contact_detected"][13:, 14] = 1
    cols["key"] = np.full(ROWS, "", dtype=object)
    cols["save_name"] = np.full(ROWS, "", dtype=object)
    cols["key"][[4, 9, 12]] = ["a", "=", "5"]
    cols["save_name"][9:] = "épave"
    return cols


def found_in(cols, cuts):
    bounds = [0] + list(cuts) + [ROWS]
    parts = []
    for a, b in zip(bounds, bounds[1:]):
        piece = digest.take(cols, slice(a, b))
        before = digest.take(cols, [a - 1]) if a > 0 else None
        parts.append(pickle.loads(pickle.dumps(events.find(piece, before, 0))))
    return events.settled(events.join(parts))


class Events(unittest.TestCase):
    def test_each_kind_from_the_columns(self):
        self.assertEqual(found_in(dive(), []), [
            ("fast_start", 102, None), ("fast_end", 105, None), ("surface", 106, None),
            ("leak", 108, 5), ("save", 110, "épave"), ("surface", 110, None),
            ("hard_contact", 111, None), ("detect", 114, 15)])

    def test_cut_anywhere_the_same_events(self):
        cols = dive()
        whole = found_in(cols, [])
        for cut in range(1, ROWS):
            self.assertEqual(found_in(cols, [cut]), whole, f"cut before row {cut}")
        self.assertEqual(found_in(cols, range(1, ROWS)), whole, "a chunk a row")


if __name__ == "__main__":
    unittest.main()
