"""Cutting a trace file into byte ranges and reading the lines that begin in
one range, together with the line just before it."""
import os

CHUNK_BYTES = 8 << 20


def ranges(path, chunk_bytes=CHUNK_BYTES):
    size = os.path.getsize(path)
    starts = list(range(0, size, chunk_bytes)) or [0]
    return [(a, min(a + chunk_bytes, size)) for a in starts]


def _line_before(f, position):
    """The line that ends just before `position` (a line start), or None."""
    if position == 0:
        return None
    window = 65536
    while True:
        a = max(0, position - 1 - window)
        f.seek(a)
        data = f.read(position - 1 - a)
        cut = data.rfind(b"\n")
        if cut >= 0 or a == 0:
            return data[cut + 1:].decode("utf-8", "replace")
        window *= 4


def line_number(path, offset):
    """The number (from 1) of the line that begins at byte `offset`."""
    count = 0
    with open(path, "rb") as f:
        while offset > 0:
            block = f.read(min(offset, 1 << 24))
            if not block:
                break
            count += block.count(b"\n")
            offset -= len(block)
    return count + 1


def read_range(path, start, end):
    """(offset of the first line, line before, complete lines, cut-short last
    line or None) of the lines that begin in [start, end)."""
    with open(path, "rb") as f:
        first = 0
        if start > 0:
            f.seek(start - 1)
            head = f.readline()
            first = start - 1 + len(head)
        if first >= end:
            return first, None, [], None
        before = _line_before(f, first)
        f.seek(first)
        data = f.read(end - first)
        if not data.endswith(b"\n"):
            data += f.readline()
    text = data.decode("utf-8", "replace")
    lines = text.split("\n")
    tail = lines.pop()
    return first, before, lines, (tail if tail.strip() else None)
