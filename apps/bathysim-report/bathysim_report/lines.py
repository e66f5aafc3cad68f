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


class Layout:
    """Where the wanted fields sit in a line, learnt from the first line."""

    def __init__(self, first_line, path):
        try:
            record = json.loads(first_line)
        except ValueError:
            raise TraceError(f"{path}: the first line is not a JSON object") from None
        if not isinstance(record, dict) or "step" not in record:
            raise TraceError(f"{path}: not a state trace (no \"step\" in the first line)")
        missing = [name for name in fields.REQUIRED if name not in record]
        if missing:
            raise TraceError(f"{path}: a trace of another version, fields missing: "
                             + ", ".join(missing))
        self.header = {name: record[name] for name in fields.HEADER}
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
    except ValueError:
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
        cols[name] = np.array([json.loads(p[prefix:]) if '\\' in p else p[prefix + 1:-1]
                               for p in by_field[name]], dtype=object)
    return cols


def _slow(lines, layout, step_before):
    records = []
    for line in lines:
        try:
            record = json.loads(line)
        except ValueError:
            raise TraceError(f"{layout.path}: the line after step {step_before} "
                             "is not a trace line") from None
        missing = [name for name in fields.REQUIRED if name not in record]
        if missing:
            raise TraceError(f"{layout.path}: the line after step {step_before} lacks the "
                             "fields " + ", ".join(missing))
        records.append(record)
        step_before = record["step"]

    def number(v):
        return float(v) if not isinstance(v, str) else float(v.replace('"', ""))

    cols = {}
    for name in ("step",) + fields.SCALARS:
        cols[name] = np.array([number(r[name]) for r in records], dtype=np.float64)
    for name, count in fields.ARRAYS.items():
        cols[name] = np.array([[number(v) for v in r[name][:count]] for r in records],
                              dtype=np.float64).reshape(len(records), count)
    for name in fields.STRINGS:
        cols[name] = np.array([r[name] for r in records], dtype=object)
    return cols


def parse(lines, layout, step_before):
    """Columns of the given complete lines: 'step', the scalars and strings
    as [rows], the arrays as [rows, entries]."""
    if not lines:
        return None
    return _fast(lines, layout) or _slow(lines, layout, step_before)
