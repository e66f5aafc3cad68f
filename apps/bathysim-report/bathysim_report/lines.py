"""Turning JSON Lines of the state trace into columns of numbers.

Every line of a trace holds the same fields in the same order, so a line is
cut at each ',"' and the wanted pieces are picked by position; a chunk of
lines is then converted column by column. A chunk with a line that does not
fit that pattern (a key or a save name holding ',"') is read line by line
with the JSON reader instead."""
import json
import operator

import numpy as np

from . import fields


class TraceError(Exception):
    """A trace that cannot be drawn; the message says why."""


class LineError(TraceError):
    """A line of a chunk that cannot be read: `row` counts from the chunk's
    first line; the reader of the chunk turns it into a line number."""

    def __init__(self, row, problem):
        super().__init__(problem)
        self.row = row
        self.problem = problem


# A line the JSON reader refuses raises ValueError, or RecursionError when
# it nests arrays or objects deeper than the reader goes: both are not a
# trace line.

# The strings the trace writes for the numbers that are not finite.
NOT_FINITE = {"nan": float("nan"), "inf": float("inf"), "-inf": float("-inf")}


def shown(value):
    """A JSON value as a message names it."""
    text = json.dumps(value)
    return text if len(text) <= 24 else text[:21] + "..."


def number(value, row, name):
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return float(value)
    if isinstance(value, str) and value in NOT_FINITE:
        return NOT_FINITE[value]
    raise LineError(row, f'"{name}" is {shown(value)}, not a number')


def text_of(value, row, name):
    if isinstance(value, str):
        return value
    raise LineError(row, f'"{name}" is {shown(value)}, not a string')


class Layout:
    """Where the wanted fields sit in a line, learnt from the first line."""

    def __init__(self, first_line, path):
        try:
            record = json.loads(first_line)
        except (ValueError, RecursionError):
            raise TraceError(f"{path}: the first line is not a JSON object") from None
        if not isinstance(record, dict) or "step" not in record:
            raise TraceError(f"{path}: not a state trace (no \"step\" in the first line)")
        missing = [name for name in fields.REQUIRED if name not in record]
        if missing:
            raise TraceError(f"{path}: a trace of another version, fields missing: "
                             + ", ".join(missing))
        try:
            self.header = {name: text_of(record[name], 0, name) for name in fields.HEADER}
        except LineError as error:
            raise TraceError(f"{path} line 1: {error.problem}") from None
        names = list(record)
        self.pieces = len(names)
        self.wanted = ("step",) + fields.SCALARS + fields.STRINGS + tuple(fields.ARRAYS)
        self.getter = operator.itemgetter(*[names.index(name) for name in self.wanted])
        self.path = path
        self.first_line_bytes = len(first_line.encode("utf-8"))


def is_complete(line):
    """Whether a line without its line feed still holds a whole record."""
    try:
        return isinstance(json.loads(line), dict)
    except (ValueError, RecursionError):
        return False


def _prefix(name):
    return '{"step":' if name == "step" else name + '":'


def _numbers(pieces, name, count_each):
    prefix = _prefix(name) + ("[" if count_each else "")
    text = ",".join(pieces)
    if text.count(prefix) != len(pieces):
        return None
    text = text.replace(prefix, "")
    if count_each:
        text = text.replace("]", "")
    values = np.fromstring(text.replace('"', ""), sep=",")
    expected = len(pieces) * (count_each or 1)
    if values.size != expected:
        return None
    return values.reshape(len(pieces), count_each) if count_each else values


def _fast(lines, layout):
    rows = []
    for line in lines:
        parts = line.split(',"')
        if len(parts) != layout.pieces:
            return None
        rows.append(layout.getter(parts))
    by_field = dict(zip(layout.wanted, zip(*rows)))
    cols = {}
    for name in ("step",) + fields.SCALARS:
        cols[name] = _numbers(by_field[name], name, 0)
        if cols[name] is None:
            return None
    for name, count in fields.ARRAYS.items():
        cols[name] = _numbers(by_field[name], name, count)
        if cols[name] is None:
            return None
    for name in fields.STRINGS:
        prefix = len(_prefix(name))
        pieces = by_field[name]
        if not all(p[prefix:prefix + 1] == '"' for p in pieces):
            return None
        cols[name] = np.array([json.loads(p[prefix:]) if '\\' in p else p[prefix + 1:-1]
                               for p in pieces], dtype=object)
    return cols


def _slow(lines, layout):
    """The lines read one by one with the JSON reader; a line that is not a
    trace line, or a field of the wrong type, raises LineError."""
    records = []
    for row, line in enumerate(lines):
        try:
            record = json.loads(line)
        except (ValueError, RecursionError):
            raise LineError(row, "not a trace line (not JSON)") from None
        if not isinstance(record, dict):
            raise LineError(row, "not a trace line (not a JSON object)")
        missing = [name for name in fields.REQUIRED if name not in record]
        if missing:
            raise LineError(row, "the fields " + ", ".join(missing) + " are missing")
        records.append(record)

    cols = {}
    for name in ("step",) + fields.SCALARS:
        cols[name] = np.array([number(r[name], row, name) for row, r in enumerate(records)],
                              dtype=np.float64)
    for name, count in fields.ARRAYS.items():
        table = np.empty((len(records), count))
        for row, r in enumerate(records):
            values = r[name]
            if not isinstance(values, list) or len(values) < count:
                raise LineError(row, f'"{name}" is {shown(values)}, not a list of '
                                f"{count} numbers")
            table[row] = [number(v, row, name) for v in values[:count]]
        cols[name] = table
    for name in fields.STRINGS:
        cols[name] = np.array([text_of(r[name], row, name) for row, r in enumerate(records)],
                              dtype=object)
    return cols


def _check_steps(steps, step_before):
    """Steps are whole numbers that only go up, each held exactly (below
    2**53, far beyond any run)."""
    whole = np.isfinite(steps) & (steps == np.floor(steps)) & (steps >= 1) & (steps < 2.0 ** 53)
    if not whole.all():
        row = int(np.argmin(whole))
        raise LineError(row, f'"step" is {shown(float(steps[row]))}, not a step number')
    previous = np.concatenate([[step_before], steps[:-1]])
    later = steps > previous
    if not later.all():
        row = int(np.argmin(later))
        raise LineError(row, f"step {int(steps[row])} comes after step {int(previous[row])}: "
                        "the steps are out of order")


def parse(lines, layout, step_before):
    """Columns of the given complete lines: 'step', the scalars and strings
    as [rows], the arrays as [rows, entries]."""
    if not lines:
        return None
    cols = _fast(lines, layout) or _slow(lines, layout)
    _check_steps(cols["step"], step_before)
    return cols
