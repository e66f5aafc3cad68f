"""What an input is checked for before it is read, as the simulator's own
programs check theirs: a regular file (a folder, a device, a FIFO or a
socket is refused with what it is) and, for a kind read whole, no larger
than any real file of the kind. A trace is read in chunks, at any size."""
import errno
import os
import stat

from .lines import TraceError

MEGABYTE = 1 << 20
RECORDING_MOST = 16 * MEGABYTE   # a key script: a line a key
SEAFLOOR_MOST = 16 * MEGABYTE    # 10,202 lines, with room for blanks


def _what(mode):
    if stat.S_ISDIR(mode):
        return "is a folder"
    if stat.S_ISCHR(mode) or stat.S_ISBLK(mode):
        return "is a device"
    if stat.S_ISFIFO(mode):
        return "is a FIFO"
    if stat.S_ISSOCK(mode):
        return "is a socket"
    return "is not a regular file"


def size_text(size):
    if size < 1024:
        return f"{size} bytes"
    value, unit = size / 1024, 0
    while value >= 1024 and unit < 3:
        value, unit = value / 1024, unit + 1
    return f"{value:.1f} {('kB', 'MB', 'GB', 'TB')[unit]}"


def check(path, kind, most=None):
    """Raises TraceError naming the file and what is wrong with it."""
    try:
        info = os.stat(path)
    except OSError as error:
        why = "no such file" if error.errno in (errno.ENOENT, errno.ENOTDIR) else error.strerror
        raise TraceError(f"{path}: cannot open the {kind} ({why})") from None
    if not stat.S_ISREG(info.st_mode):
        raise TraceError(f"{path}: cannot open the {kind} ({_what(info.st_mode)})")
    if most is not None and info.st_size > most:
        raise TraceError(f"{path}: {kind} of {size_text(info.st_size)}: larger than any {kind} "
                         f"({most // MEGABYTE} MB at most)")
