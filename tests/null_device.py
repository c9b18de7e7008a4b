"""A character device that works as /dev/null, made where a test wants it,
for the tests of outputs that must be written straight."""

import os
import stat


def make_null_device(path):
    """Makes the device at path. Returns False where the system refuses
    (mknod needs root), for the test to skip; under CI the refusal is
    raised instead, since there a test that cannot run fails."""
    try:
        os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
    except PermissionError:
        if os.environ.get("CI"):
            raise
        return False
    return True
