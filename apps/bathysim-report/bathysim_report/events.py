"""The events of a dive (fast runs begun and ended, hard contacts, new leaks,
saves, surfacings, contacts detected), found by the simulator's own finder,
the one the page marks its timeline with: a small C library built beside
these modules (_dive_events), loaded with ctypes and handed the columns.

A chunk of a trace is read on its own, so whether its first surfacing came
up from deep enough depends on the chunks before it: each chunk's events
come with a carry, and join() settles the surfacings while the chunks are
put together in order."""
import ctypes
import os

import numpy as np

_COLUMNS = ("step", "fast_run", "depth", "on_bottom", "north", "previous_north", "east",
            "previous_east", "vertical_speed", "horizontal_speed", "leak_rate", "contact_detected")

_double_p = ctypes.POINTER(ctypes.c_double)
_int64_p = ctypes.POINTER(ctypes.c_int64)


class _Columns(ctypes.Structure):
    _fields_ = ([("rows", ctypes.c_int64)] + [(name, _double_p) for name in _COLUMNS]
                + [("keyed", ctypes.c_int64), ("keyed_row", _int64_p),
                   ("key_text", ctypes.c_char_p), ("key_offsets", _int64_p),
                   ("name_text", ctypes.c_char_p), ("name_offsets", _int64_p)])


class _Carry(ctypes.Structure):
    _fields_ = [("deepest", ctypes.c_double), ("reaches_back", ctypes.c_int32),
                ("surfaced", ctypes.c_int32), ("open_step", ctypes.c_int64),
                ("open_deepest", ctypes.c_double)]


def _load():
    # (numpy.ctypeslib.load_library would import the packaging tools to learn
    # the suffix: some 18 MB in every process.)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "_dive_events.so")
    try:
        lib = ctypes.CDLL(path)
    except OSError as error:
        raise ImportError(f"the report's events library cannot be loaded ({error}); "
                          "the build of bathysim makes it beside the report's modules") from None
    lib.bathysim_report_find_events.restype = ctypes.c_void_p
    lib.bathysim_report_find_events.argtypes = [ctypes.POINTER(_Columns), ctypes.POINTER(_Columns),
                                                ctypes.c_int64]
    lib.bathysim_report_event_count.restype = ctypes.c_int64
    lib.bathysim_report_event_count.argtypes = [ctypes.c_void_p]
    lib.bathysim_report_events_into.restype = None
    lib.bathysim_report_events_into.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p,
                                                ctypes.c_void_p]
    lib.bathysim_report_event_name.restype = ctypes.c_void_p
    lib.bathysim_report_event_name.argtypes = [ctypes.c_void_p, ctypes.c_int64, _int64_p]
    lib.bathysim_report_hard_contacts.restype = ctypes.c_int64
    lib.bathysim_report_hard_contacts.argtypes = [ctypes.c_void_p]
    lib.bathysim_report_carry.restype = ctypes.c_int64
    lib.bathysim_report_carry.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Carry)]
    lib.bathysim_report_free_events.restype = None
    lib.bathysim_report_free_events.argtypes = [ctypes.c_void_p]
    lib.bathysim_report_join_carry.restype = ctypes.c_int32
    lib.bathysim_report_join_carry.argtypes = [ctypes.POINTER(_Carry), ctypes.POINTER(_Carry)]
    lib.bathysim_report_open_counts.restype = ctypes.c_int32
    lib.bathysim_report_open_counts.argtypes = [ctypes.POINTER(_Carry)]
    lib.bathysim_report_kind_name.restype = ctypes.c_char_p
    lib.bathysim_report_kind_name.argtypes = [ctypes.c_int32]
    return lib


_lib = _load()
KINDS = []
while _lib.bathysim_report_kind_name(len(KINDS)):
    KINDS.append(_lib.bathysim_report_kind_name(len(KINDS)).decode())
# The kinds whose detail is a number (the leak, the contact) and the save's name.
_NUMBERED = {"leak", "detect"}


def _texts(values):
    """(UTF-8 bytes of the texts one after another, offsets [n + 1])."""
    encoded = [v.encode("utf-8", "surrogatepass") for v in values]
    offsets = np.zeros(len(encoded) + 1, dtype=np.int64)
    np.cumsum([len(e) for e in encoded], out=offsets[1:])
    return b"".join(encoded), offsets


def _columns(cols, keep):
    """The C view of the columns; `keep` holds the arrays it points into."""
    c = _Columns(rows=len(cols["step"]))
    for name in _COLUMNS:
        values = np.ascontiguousarray(cols[name], dtype=np.float64)
        keep.append(values)
        setattr(c, name, values.ctypes.data_as(_double_p))
    # The texts of the rows holding a key, and of the first (where the
    # finder takes up the save's name).
    named = cols["key"] != ""
    named[:1] = True
    keyed = np.flatnonzero(named).astype(np.int64)
    keys, key_offsets = _texts(cols["key"][keyed])
    names, name_offsets = _texts(cols["save_name"][keyed])
    keep.extend([keyed, keys, key_offsets, names, name_offsets])
    c.keyed = len(keyed)
    c.keyed_row = keyed.ctypes.data_as(_int64_p)
    c.key_text, c.name_text = keys, names
    c.key_offsets = key_offsets.ctypes.data_as(_int64_p)
    c.name_offsets = name_offsets.ctypes.data_as(_int64_p)
    return c


class Found:
    """A chunk's events [(kind, step, detail)] (detail: the leak, the
    contact, the save's name, or None) in step order, every hard contact
    begun (those thinned away too), and its carry: the place of a first
    surfacing still undecided among the events (or None) and what the
    chunks after it need."""

    def __init__(self, events, hard_contacts, carry, open_index):
        self.events = events
        self.hard_contacts = hard_contacts
        self.carry = carry
        self.open_index = open_index

    def __getstate__(self):
        c = self.carry
        return (self.events, self.hard_contacts, self.open_index,
                (c.deepest, c.reaches_back, c.surfaced, c.open_step, c.open_deepest))

    def __setstate__(self, state):
        self.events, self.hard_contacts, self.open_index, carry = state
        self.carry = _Carry(*carry)


def find(cols, before, thin_steps):
    """The events of a chunk of columns; `before` is the row before it (or
    None at the trace's start). Events that can come every few steps (a hull
    bumping along the bottom, a contact flickering on the active sonar, a
    hull rocking at the surface) keep only their first in each bucket of
    `thin_steps` steps."""
    keep = []
    piece = _columns(cols, keep)
    row_before = _columns(before, keep) if before is not None else None
    handle = _lib.bathysim_report_find_events(ctypes.byref(piece),
                                              ctypes.byref(row_before) if row_before else None,
                                              int(thin_steps))
    if not handle:
        raise MemoryError("out of memory finding the dive's events")
    try:
        count = _lib.bathysim_report_event_count(handle)
        kinds = np.empty(count, dtype=np.int32)
        steps = np.empty(count, dtype=np.int64)
        details = np.empty(count, dtype=np.int32)
        _lib.bathysim_report_events_into(handle, kinds.ctypes.data, steps.ctypes.data,
                                         details.ctypes.data)
        events = []
        for i, (kind, step, detail) in enumerate(zip(kinds.tolist(), steps.tolist(), details.tolist())):
            name = KINDS[kind]
            if name == "save":
                size = ctypes.c_int64()
                text = _lib.bathysim_report_event_name(handle, i, ctypes.byref(size))
                detail = ctypes.string_at(text, size.value).decode("utf-8", "surrogatepass")
            elif name not in _NUMBERED:
                detail = None
            events.append((name, step, detail))
        carry = _Carry()
        open_index = _lib.bathysim_report_carry(handle, ctypes.byref(carry))
        return Found(events, _lib.bathysim_report_hard_contacts(handle), carry,
                     None if open_index < 0 else int(open_index))
    finally:
        _lib.bathysim_report_free_events(handle)


def _settled(found, counts):
    if found.open_index is None or counts:
        return found.events
    return found.events[:found.open_index] + found.events[found.open_index + 1:]


def join(parts):
    """The chunks' Found in order as one: their events one list, each
    chunk's first surfacing settled by the chunks before it."""
    parts = list(parts)
    carry = _Carry(*(getattr(parts[0].carry, f) for f, _ in _Carry._fields_))
    events = list(parts[0].events)
    first_open = parts[0].open_index
    for p in parts[1:]:
        decided = _lib.bathysim_report_join_carry(ctypes.byref(carry), ctypes.byref(p.carry))
        if p.open_index is None:
            events.extend(p.events)
        elif decided < 0:  # still open: the first chunk began in the middle of the dive
            first_open = len(events) + p.open_index
            events.extend(p.events)
        else:
            events.extend(_settled(p, decided == 1))
    return Found(events, sum(p.hard_contacts for p in parts), carry, first_open)


def settled(found):
    """The events, a surfacing still undecided at the end counted when it
    came up from deep enough within what was read."""
    if found.open_index is None:
        return found.events
    return _settled(found, _lib.bathysim_report_open_counts(ctypes.byref(found.carry)) == 1)
