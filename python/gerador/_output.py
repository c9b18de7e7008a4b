"""Where an output file goes: the one rule for every file this package
writes, the converter's and write()'s.

A new name or a regular file is written under a temporary name beside it
and renamed into place once whole; a symbolic link is followed and its
target replaced the same way; a device or a FIFO, which keeps nothing to
rename over, is written straight; a path that is the same file as an input
is refused before anything is written.
"""

import os
import secrets

# The temporaries being written, named here before they are created and
# until they are renamed into place, so that a signal at any moment can
# remove them.
unfinished_outputs = set()


class SameFileAsInput(ValueError):
    """The output would replace an input."""


def open_output(target, inputs=()):
    """Returns (stream, temporary or None, the file target names) for
    writing target; raises SameFileAsInput when it is one of inputs."""
    real = os.path.realpath(target)
    for source in inputs:
        try:
            same = os.path.samefile(source, real)
        except OSError:
            same = False
        if same:
            raise SameFileAsInput(
                f"will not write {os.fspath(target)}: it is "
                f"{os.fspath(source)}, which it would replace")
    if os.path.exists(real) and not os.path.isfile(real):
        return open(real, "wb"), None, real
    directory, base = os.path.split(real)
    while True:
        # 64 random bits: a name taken by someone else is retried, and is
        # only ever in the set while the open that refuses it runs.
        temporary = os.path.join(directory,
                                 f".{base}.{secrets.token_hex(8)}.tmp")
        unfinished_outputs.add(temporary)
        try:
            fd = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_EXCL |
                         getattr(os, "O_BINARY", 0), 0o600)
        except FileExistsError:
            unfinished_outputs.discard(temporary)
            continue
        except OSError:
            unfinished_outputs.discard(temporary)
            raise
        return os.fdopen(fd, "wb"), temporary, real


def put_in_place(temporary, real):
    """Gives the whole temporary the mode a new file gets and the name of
    the file it replaces; nothing for an output written straight."""
    if temporary is None:
        return
    os.chmod(temporary, 0o666 & ~current_umask())
    os.replace(temporary, real)
    unfinished_outputs.discard(temporary)


def remove_unfinished_output(temporary):
    """Removes one temporary that was not put in place, if it is still
    there; nothing for None."""
    if temporary is None:
        return
    try:
        os.remove(temporary)
    except FileNotFoundError:
        pass
    unfinished_outputs.discard(temporary)


def remove_unfinished_outputs():
    """Removes every temporary not yet in place: for a signal's handler."""
    for temporary in list(unfinished_outputs):
        remove_unfinished_output(temporary)


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask
