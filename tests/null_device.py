"""Character devices made where a test wants them: one that works as
/dev/null, for the tests of outputs that must be written straight, and one
that works as /dev/zero, for input that never ends."""

import os
import stat


def make_null_device(path, minor=3):
    """Makes the device at path. Returns False where the system refuses
    (mknod needs root), for the test to skip; under CI the refusal is
    raised instead, since there a test that cannot run fails."""
    try:
        os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, minor))
    except PermissionError:
        if os.environ.get("CI"):
            raise
        return False
    return True


def make_endless_device(path):
    """Makes at path a device that reads as NUL bytes without end, as
    /dev/zero does; returns as make_null_device does."""
    return make_null_device(path, minor=5)
