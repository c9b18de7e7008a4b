"""Instances: made from a seed, read from a file, written in a format."""

import operator
import os
from typing import Optional, Union

import numpy as np

from . import _core

PathLike = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

FORMATS = ("txt", "tsplib", "tsplib-upper", "npy")
LARGEST_COUNT = 2**31 - 1
LARGEST_SEED = 2**32 - 1
LARGEST_DISTANCE = 2**31 - 1

NotAnInstance = _core.NotAnInstance
NotAnInstance.__doc__ = (
    "What was read is not a whole instance, or not a tour; the text names "
    "the first fault, with its line. A ValueError.")


def integer(value, what: str) -> int:
    """value as an int, for an argument that must be one: 2.5, "3" and
    True are TypeError, as they are for range()."""
    if isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{what} is an integer, not a bool")
    try:
        return operator.index(value)
    except TypeError:
        raise TypeError(f"{what} is an integer, not "
                        f"{type(value).__name__}") from None


def file_path(path: PathLike) -> bytes:
    """The path as the system takes it; the library reads "-" as standard
    input, which a path of the package never means. A NUL byte in it
    raises ValueError, as open() raises."""
    path = os.fsencode(path)
    if b"\0" in path:
        # The system would end the name there: open() refuses it too.
        raise ValueError("embedded null byte")
    return os.path.join(b".", path) if path == b"-" else path


def matrix(d, what: str = "d") -> np.ndarray:
    """d as a square C-ordered int32 array, copied only where it is not
    one already; its values are checked to fit before they are cast."""
    d = np.asarray(d)
    if d.ndim != 2 or d.shape[0] != d.shape[1]:
        raise ValueError(f"{what} is a square matrix, not of the shape "
                         f"{d.shape}")
    if d.dtype.kind not in "iu":
        raise ValueError(f"{what} holds integers, not {d.dtype}")
    if d.dtype != np.int32 and d.size:
        least, most = d.min(), d.max()
        if least < 0 or most > LARGEST_DISTANCE:
            value = least if least < 0 else most
            raise ValueError(f"the distance {value} is out of range: "
                             f"distances are 0 to {LARGEST_DISTANCE}")
    return np.ascontiguousarray(d, dtype=np.int32)


def instance(n: int, seed: int) -> np.ndarray:
    """The instance that gerador writes when started in second `seed` and
    given the count n: an (n, n) array of int32, bit for bit.

    The upper triangle takes the draws after srand(seed) row by row, the
    lower one mirrors it and the diagonal is 0. The seed is the second
    since 1970-01-01 00:00:00 UTC, 0 to 4294967295; n is 0 to 2147483647,
    as far as memory allows (4 * n * n bytes). Both must be integers:
    anything else is TypeError, an integer out of range ValueError.
    """
    n = integer(n, "n")
    seed = integer(seed, "seed")
    if not 0 <= n <= LARGEST_COUNT:
        raise ValueError(f"a count of cities is 0 to {LARGEST_COUNT}, not {n}")
    if not 0 <= seed <= LARGEST_SEED:
        raise ValueError(f"a seed is 0 to {LARGEST_SEED}, not {seed}")
    return _core.instance(n, seed)


def read(path: PathLike) -> np.ndarray:
    """The distance matrix of the instance in the file at path, as an
    (n, n) array of int32 with 0 on its diagonal: gerador's txt, TSPLIB
    (EDGE_WEIGHT_TYPE EXPLICIT with FULL_MATRIX, UPPER_ROW, UPPER_DIAG_ROW
    or LOWER_DIAG_ROW, or NODE_COORD_SECTION with EUC_2D, CEIL_2D, ATT or
    GEO, by TSPLIB's own distance functions) or .npy, told apart by content, not by name. It is
    read by the same reader as gerador-tour's, from what the file holds
    straight into the array.

    What is not a whole instance of a symmetric TSP raises NotAnInstance, a
    ValueError, with the reader's message: a truncated file, a distance
    outside 0 to 2147483647, a matrix that is not symmetric, a header that
    is not TSPLIB's, a .npy of another shape or type. A count that the file
    cannot hold is refused before memory is taken for it. A file that
    cannot be opened or read raises OSError (FileNotFoundError, ...).
    """
    return _core.read(file_path(path))


def write(path: PathLike, d: "np.typing.ArrayLike", format: str = "txt",
          name: Optional[str] = None, comment: Optional[str] = None) -> None:
    """Writes the distance matrix d to path in one of FORMATS: "txt" as
    gerador writes a.txt, "tsplib" (FULL_MATRIX), "tsplib-upper"
    (UPPER_ROW) or "npy" as numpy.save writes an int32 array; for an
    instance of gerador, byte for byte the file gerador-batch writes.

    d must be what read() takes back: square, of integers from 0 to
    2147483647, symmetric, 0 on the diagonal, and for TSPLIB at least one
    city; otherwise ValueError names the first fault. A regular file is
    written under a temporary name beside it and renamed into place once
    whole, so an error leaves no partial file and an earlier one stays; a
    symbolic link is followed, and a device or a FIFO written straight. A
    TSPLIB file is named `name` (by default the file's name without its
    extension) and commented `comment` (by default "gerador instance, N
    cities").
    """
    if format not in FORMATS:
        raise ValueError(f"the formats are {', '.join(FORMATS)}, not "
                         f"{format!r}")
    d = matrix(d)
    target = file_path(path)
    if name is None:
        name = os.path.splitext(os.path.basename(os.fsdecode(target)))[0]
    _core.write(target, d, format, name, comment, [])
