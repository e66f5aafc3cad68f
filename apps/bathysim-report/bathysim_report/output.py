"""The page file: checked before the dive is read (its folder is there and
writable, it is not the input), then written to a scratch file beside it and
renamed, so that a failed or stopped write leaves nothing behind."""
import os
import tempfile

from .lines import TraceError


def check(path, input_path):
    folder = os.path.dirname(os.path.abspath(path))
    if not os.path.isdir(folder):
        raise TraceError(f"{path}: no folder {folder}")
    if not os.access(folder, os.W_OK | os.X_OK):
        raise TraceError(f"{path}: cannot write in {folder}")
    if os.path.isdir(path):
        raise TraceError(f"{path}: is a folder")
    if os.path.exists(path) and os.path.exists(input_path) \
            and os.path.samefile(path, input_path):
        raise TraceError(f"{path}: is the input itself; give another output")


def _mode_of_new_file():
    mask = os.umask(0)
    os.umask(mask)
    return 0o666 & ~mask


def write(path, data):
    """Writes the bytes to a scratch file beside `path` and renames it."""
    folder = os.path.dirname(os.path.abspath(path))
    name = os.path.basename(path)
    try:
        handle, scratch = tempfile.mkstemp(prefix=f".{name}.", suffix=".part", dir=folder)
    except OSError as error:
        raise TraceError(f"{path}: cannot write ({error.strerror})") from None
    try:
        with os.fdopen(handle, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.chmod(scratch, _mode_of_new_file())
        os.replace(scratch, path)
    except OSError as error:
        raise TraceError(f"{path}: cannot write ({error.strerror or error}); "
                         "nothing written") from None
    finally:
        if os.path.exists(scratch):
            os.unlink(scratch)
