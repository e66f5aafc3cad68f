"""The report's scratch folder for a replay, named after its process, and
the clean-up of those left by reports that were killed outright (SIGKILL
gives no chance to remove them): a folder of our own naming whose process
is gone and that nobody holds locked (a report keeps a lock on its own, so
one whose process this report cannot see, in another PID namespace sharing
the folder, is left alone) is removed at start-up."""
import contextlib
import fcntl
import os
import re
import shutil
import tempfile

PREFIX = "bathysim-report-"
OURS = re.compile(re.escape(PREFIX) + r"(\d+)-")


def _alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True  # another user's process: alive
    return True


def remove_stale():
    """Removes the scratch folders of reports that are gone (our own only)."""
    top = tempfile.gettempdir()
    try:
        names = os.listdir(top)
    except OSError:
        return
    for name in names:
        found = OURS.match(name)
        if not found or int(found.group(1)) == os.getpid() or _alive(int(found.group(1))):
            continue
        path = os.path.join(top, name)
        try:
            fd = os.open(path, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC)
        except OSError:
            continue
        try:
            if os.fstat(fd).st_uid == os.geteuid():
                fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                shutil.rmtree(path, ignore_errors=True)
        except OSError:
            pass  # held by a report that runs
        finally:
            os.close(fd)


@contextlib.contextmanager
def folder():
    """A new scratch folder, locked while it is in use, removed with its
    context."""
    remove_stale()
    with tempfile.TemporaryDirectory(prefix=f"{PREFIX}{os.getpid()}-") as path:
        fd = os.open(path, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            yield path
        finally:
            os.close(fd)
