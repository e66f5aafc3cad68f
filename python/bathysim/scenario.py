"""Scenario: a scenario file's items as attributes, read and written by the
simulator's own scenario reader and writer (the same bytes for a file the
save command wrote).

    import bathysim
    s = bathysim.Scenario.load("setup")      # as "input file:" finds it
    s.depth, s.heading = 50.0, 0.0           # 50 m down, bow north
    s.contacts[0].depth = 120.0              # contact 1
    with bathysim.Sim(scenario=s) as sim:
        sim.step(10)

A scenario file has 19 lines of comma-separated items (README, "The
scenario file"): line 1 the generator's seed, the seafloor's name and the
vehicle's start (north, east, heading, depth, speed); line 2 the trim tanks,
the ballast, a spare value, the sea state and the two thermal layers'
depths; line 3 the pods' drive levels and the horizontal and vertical
speed; lines 4 to 18 the contacts 1 to 15 (signature, north, east, speed,
depth, heading); line 19 the mission clock (hours, minutes, seconds).
"""
from . import _bathysim

CONTACT_ITEMS = ("signature", "north", "east", "speed", "depth", "heading")
CONTACTS = 15


def _layout():
    """The number items' attribute names in file order, contact items as (contact, item)."""
    order = []
    for name, _line, contact, is_text in _bathysim._scenario_items():
        if is_text:
            continue
        order.append((contact, name[len("contact_"):]) if contact else name)
    return tuple(order)


ITEMS = _layout()
VEHICLE_ITEMS = tuple(item for item in ITEMS if isinstance(item, str))


class Contact:
    """One contact line: signature (W: particular values select the kind),
    north and east (grid units), speed (m/s), depth (m), heading (rad)."""

    __slots__ = CONTACT_ITEMS

    def __init__(self, **items):
        for name in CONTACT_ITEMS:
            setattr(self, name, items.pop(name, 0.0))
        if items:
            raise _bathysim.Error(f"no contact item {sorted(items)[0]!r}")

    def __repr__(self):
        return "Contact(" + ", ".join(f"{n}={getattr(self, n)!r}" for n in CONTACT_ITEMS) + ")"

    def __eq__(self, other):
        return isinstance(other, Contact) and all(getattr(self, n) == getattr(other, n) for n in CONTACT_ITEMS)


class Scenario:
    """Every item of a scenario file as an attribute.

    The vehicle and the sea: random_seed (the simulator's own seed),
    seafloor_name, north, east (grid units), heading (rad, 0 north,
    clockwise), depth (m), speed (m/s), fore_trim and aft_trim (g of water,
    0..90000), ballast_mass (g), spare_value, sea_state (0..12),
    layer1_depth and layer2_depth (m), left_pod_power, centre_pod_power,
    right_pod_power (drive levels: 5490 a per cent for the side pods, 2750
    for the centre one), horizontal_speed and vertical_speed (m/s),
    met_hours, met_minutes, met_seconds (the mission clock). contacts: the
    15 contact lines (contacts[0] is contact 1), each a Contact.

    name: what is typed at "input file:" for it (at most 8 characters): the
    file's name without ".sub" when read, else "scenario". warning: what
    reading it warned of ("" when nothing).
    Scenario(**items) makes one of zeros with the items given.
    """

    def __init__(self, name="scenario", **items):
        self.name = name
        self.warning = ""
        self.seafloor_name = str(items.pop("seafloor_name", ""))
        for item in VEHICLE_ITEMS:
            setattr(self, item, items.pop(item, 0.0))
        contacts = items.pop("contacts", None)
        self.contacts = [Contact() for _ in range(CONTACTS)] if contacts is None else list(contacts)
        if items:
            raise _bathysim.Error(f"no scenario item {sorted(items)[0]!r}")

    @classmethod
    def _from(cls, name, items):
        values, seafloor, warning = items
        scenario = cls(name=name, seafloor_name=seafloor)
        scenario.warning = warning
        contact_items = {}
        for item, value in zip(ITEMS, values):
            if isinstance(item, str):
                setattr(scenario, item, value)
            else:
                contact_items.setdefault(item[0], {})[item[1]] = value
        scenario.contacts = [Contact(**contact_items[c]) for c in sorted(contact_items)]
        return scenario

    @classmethod
    def read(cls, path):
        """The scenario file at `path` (bathysim.Error when it is not one)."""
        import os
        stem = os.path.basename(os.fspath(path))
        stem = stem[:-4] if stem.endswith(".sub") else stem
        return cls._from(stem, _bathysim._scenario_read(os.fspath(path)))

    @classmethod
    def load(cls, name="setup", data_dir=None):
        """Scenario `name` where the simulator finds it: data_dir, then the shipped sea."""
        return cls._from(name or "setup", _bathysim._scenario_load(name, data_dir))

    def _items(self):
        if len(self.contacts) != CONTACTS:
            raise _bathysim.Error(f"a scenario holds {CONTACTS} contacts, not {len(self.contacts)}")
        values = []
        for item in ITEMS:
            values.append(getattr(self, item) if isinstance(item, str)
                          else getattr(self.contacts[item[0] - 1], item[1]))
        try:
            values = [float(v) for v in values]
        except (TypeError, ValueError) as error:
            raise _bathysim.Error(f"a scenario item is not a number: {error}") from None
        return values, self.seafloor_name

    def text(self):
        """The file's text, as the save command writes it."""
        return _bathysim._scenario_text(*self._items())

    def write(self, path):
        """Writes the file at `path`, atomically."""
        import os
        values, seafloor = self._items()
        _bathysim._scenario_write(values, seafloor, os.fspath(path))

    def copy(self):
        """An independent copy."""
        other = Scenario._from(self.name, (self._items()[0], self.seafloor_name, self.warning))
        return other

    def __eq__(self, other):
        return isinstance(other, Scenario) and self._items() == other._items()

    def __repr__(self):
        return f"<Scenario {self.name!r} on {self.seafloor_name!r} at north {self.north:g}, east {self.east:g}>"
