"""The report's scratch folder for a replay, named after its process, and
the clean-up of those left by reports that were killed outright (SIGKILL
gives no chance to remove them): a folder of our own naming whose process
is gone is removed at start-up."""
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
            if os.lstat(path).st_uid == os.geteuid() and os.path.isdir(path) \
                    and not os.path.islink(path):
                shutil.rmtree(path, ignore_errors=True)
        except OSError:
            pass


def folder():
    """A new scratch folder, removed with its context."""
    remove_stale()
    return tempfile.TemporaryDirectory(prefix=f"{PREFIX}{os.getpid()}-")
