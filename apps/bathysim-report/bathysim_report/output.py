"""The page file: checked before the dive is read (its folder is there and
writable, it is not the input), then written to a scratch file beside it and
renamed, so that a failed or stopped write leaves nothing behind; a scratch
file is named and locked as the simulator's own temporaries are
(".NAME.bathysim-tmp-PID-N"), and those a killed writer left in the page's
folder are removed before the page is made. An existing page that may not be
written (mode 444) is refused. A link is
replaced itself, never the file it points to. A stream (a pipe, a FIFO, a
socket, a terminal, /dev/null, or the report's own descriptors as
/dev/stdout or /proc/self/fd/N name them) is written through as it stands:
never replaced, renamed over or removed; nothing else under /dev or /proc is
ever made or replaced."""
import fcntl
import os
import re
import stat

from .lines import TraceError


_OWN_DESCRIPTOR = re.compile(r"/proc/(?:self|thread-self|(\d+))(?:/task/\d+)?/fd/(\d+)")


def _destination(path):
    """(own descriptor or None, whether the way lies under /dev or /proc),
    following links one by one: /dev/stdout is a link to /proc/self/fd/1,
    which is no ordinary link."""
    p = os.path.abspath(path)
    system = False
    for _ in range(40):
        p = os.path.normpath(os.path.join(os.path.realpath(os.path.dirname(p)),
                                          os.path.basename(p)))
        if p in ("/dev", "/proc") or p.startswith(("/dev/", "/proc/")):
            system = True
        own = _OWN_DESCRIPTOR.fullmatch(p)
        if own and (own.group(1) is None or int(own.group(1)) == os.getpid()):
            fd = int(own.group(2))
            try:
                os.fstat(fd)
                return fd, True
            except OSError:
                return None, True
        if not os.path.islink(p):
            return None, system
        p = os.path.join(os.path.dirname(p), os.readlink(p))
    return None, system


def is_stream(path):
    if _destination(path)[0] is not None:
        return True
    try:
        mode = os.stat(path).st_mode
    except OSError:
        return False
    return stat.S_ISFIFO(mode) or stat.S_ISCHR(mode) or stat.S_ISSOCK(mode)


def is_standard_output(path):
    """Whether `path` is the file the standard output goes to."""
    try:
        named, ours = os.stat(path), os.fstat(1)
    except OSError:
        return False
    return (named.st_dev, named.st_ino) == (ours.st_dev, ours.st_ino)


def check(path, input_path, seafloor_path=None):
    if is_stream(path):
        return
    if _destination(path)[1]:
        why = "not a regular file" if os.path.exists(path) else "no such device"
        raise TraceError(f"{path}: {why}")
    folder = os.path.dirname(os.path.abspath(path))
    if not os.path.isdir(folder):
        raise TraceError(f"{path}: no folder {folder}")
    if not os.access(folder, os.W_OK | os.X_OK):
        raise TraceError(f"{path}: cannot write in {folder}")
    if os.path.isdir(path):
        raise TraceError(f"{path}: is a folder")
    if _read_only(path):
        raise TraceError(f"{path}: read-only")
    for other, what in ((input_path, "the input itself"), (seafloor_path, "the seafloor")):
        if other and os.path.exists(path) and os.path.exists(other) \
                and os.path.samefile(path, other):
            raise TraceError(f"{path}: is {what}; give another output")
    remove_stale_temporaries(folder)


_TEMPORARY = re.compile(r"\..+\.bathysim-tmp-(\d+)-\d+")


def _process_runs(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


def remove_stale_temporaries(folder):
    """Removes the temporaries whose writer is gone: its process no longer
    runs and nobody holds the lock a writer keeps on its file."""
    try:
        names = os.listdir(folder)
    except OSError:
        return
    for name in names:
        owner = _TEMPORARY.fullmatch(name)
        if not owner or int(owner.group(1)) <= 0 or _process_runs(int(owner.group(1))):
            continue
        temporary = os.path.join(folder, name)
        try:
            fd = os.open(temporary, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC)
        except OSError:
            continue
        try:
            if stat.S_ISREG(os.fstat(fd).st_mode):
                fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                os.unlink(temporary)
        except OSError:
            pass
        finally:
            os.close(fd)


def _read_only(path):
    """An existing file (not a link, which is replaced) the user may not
    write; the superuser is held to the file's mode too."""
    try:
        info = os.lstat(path)
    except OSError:
        return False
    if not stat.S_ISREG(info.st_mode):
        return False
    if os.geteuid() == 0:
        return info.st_mode & 0o222 == 0
    return not os.access(path, os.W_OK)


def _scratch_for(path, folder, name):
    pid = os.getpid()
    for attempt in range(100):
        tail = f".bathysim-tmp-{pid}-{attempt}"
        # A name the folder takes has a scratch name it takes (255 bytes at
        # most): a long one gives up its end for the mark.
        short = os.fsdecode(os.fsencode(name)[:255 - 1 - len(tail)])
        scratch = os.path.join(folder, f".{short}{tail}")
        try:
            handle = os.open(scratch, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC, 0o666)
        except FileExistsError:
            continue
        except OSError as error:
            raise TraceError(f"{path}: cannot write ({error.strerror})") from None
        fcntl.flock(handle, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return handle, scratch
    raise TraceError(f"{path}: cannot write (no free scratch name)")


def write(path, data):
    """Writes the bytes to a scratch file beside `path` and renames it (or
    through a stream)."""
    if is_stream(path):
        own = _destination(path)[0]
        try:
            fd = os.dup(own) if own is not None else os.open(path, os.O_WRONLY | os.O_NOCTTY)
            with os.fdopen(fd, "wb") as f:
                f.write(data)
        except OSError as error:
            raise TraceError(f"{path}: cannot write ({error.strerror or error})") from None
        return
    folder = os.path.dirname(os.path.abspath(path))
    name = os.path.basename(path)
    handle, scratch = _scratch_for(path, folder, name)
    try:
        with os.fdopen(handle, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.replace(scratch, path)
    except OSError as error:
        raise TraceError(f"{path}: cannot write ({error.strerror or error}); "
                         "nothing written") from None
    finally:
        if os.path.exists(scratch):
            os.unlink(scratch)
