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


def instance(n: int, seed: int, family: str = "gerador") -> np.ndarray:
    """The instance that gerador writes when started in second `seed` and
    given the count n: an (n, n) array of int32, bit for bit.

    The upper triangle takes the draws after srand(seed) row by row, the
    lower one mirrors it and the diagonal is 0. The seed is the second
    since 1970-01-01 00:00:00 UTC, 0 to 4294967295; n is 0 to 2147483647,
    as far as memory allows (4 * n * n bytes). Both must be integers:
    anything else is TypeError, an integer out of range ValueError.

    family gives the instance of that family instead, the matrix that
    gerador-batch --family writes: "uniform" and "clustered" (points in a
    square of side 1000000, their EUC_2D distances; points() gives the
    points) or "matrix:LOW-HIGH" (distances drawn from LOW to HIGH), as
    gerador-batch(1) defines them. An unknown family is ValueError.
    """
    return _core.family_instance(family_name(family), *count_and_seed(n, seed))


def points(n: int, seed: int, family: str) -> np.ndarray:
    """The cities of the instance of a point family ("uniform" or
    "clustered"), an (n, 2) array of int32, x and y, each 0 to 999999: the
    NODE_COORD_SECTION that gerador-batch -f tsplib-coords writes. The
    other families' cities are no points: ValueError."""
    return _core.family_points(family_name(family), *count_and_seed(n, seed))


def family_name(family) -> str:
    """The family as the library takes it: a str."""
    if not isinstance(family, str):
        raise TypeError(f"family is a str, not {type(family).__name__}")
    return family


def count_and_seed(n, seed):
    """n and seed as ints, once they are a count of cities and a seed."""
    n = integer(n, "n")
    seed = integer(seed, "seed")
    if not 0 <= n <= LARGEST_COUNT:
        raise ValueError(f"a count of cities is 0 to {LARGEST_COUNT}, not {n}")
    if not 0 <= seed <= LARGEST_SEED:
        raise ValueError(f"a seed is 0 to {LARGEST_SEED}, not {seed}")
    return n, seed


class Instance:
    """gerador's instance of n cities and a seed, indexed as the array
    instance(n, seed) is, without the array: each distance is computed
    from its place in the generator's sequence when it is asked for, in
    constant time (some tens of millions a second on one core), and
    nothing is held but the answer. An instance of a million cities, whose
    array would take 4 TB, takes no memory at all.

        >>> d = gerador.Instance(1000000, 7)
        >>> d[3, 5], d[5, 3]              # one distance: an int
        >>> d[3]                          # a row: (n,) int32
        >>> d[rows, cols]                 # index arrays, broadcast: int32
        >>> d[:100, :100]                 # a block: (100, 100) int32

    An index is an integer (negative from the end), a slice or an array of
    integers. Two arrays, or an array and an integer, pair up as NumPy's
    advanced indexing does; a slice with anything is their outer product,
    as d[:, i] and d[i, :] are for an array. A row takes one run of the
    sequence for the part right of the diagonal and one jump for each
    distance left of it: rows are far faster than their pairs one by one.

    tour_length, check, lower_bound and optimal_tour take it as they take
    an array, with the same answers: up to 20000 cities the instance is
    held whole for them (n * (n - 1) / 2 bytes); above, every distance is
    at least 45, which is the bound, and optimal_tour seeks a tour of 45
    a step by extending and rotating a path, probing pairs (a million
    cities in seconds). tour_length never holds the instance. np.asarray(d)
    makes the whole array, as instance(n, seed) does.

    Instance(n, seed, family) is the instance of a family as
    instance(n, seed, family) gives it: a point family holds its points
    (8 bytes a city), a matrix family nothing; held for a bound or a
    search as gerador-tour --family -n -s holds it, whole (4 bytes a pair)
    up to 20000 cities.
    """

    def __init__(self, n: int, seed: int, family: str = "gerador"):
        n, seed = count_and_seed(n, seed)
        family = family_name(family)
        self._distances = (_core.SeedDistances(n, seed)
                           if family == "gerador" else
                           _core.FamilyDistances(family, n, seed))

    @property
    def n(self) -> int:
        return self._distances.n

    @property
    def seed(self) -> int:
        return self._distances.seed

    @property
    def family(self) -> str:
        return getattr(self._distances, "family", "gerador")

    @property
    def shape(self):
        return (self.n, self.n)

    dtype = np.dtype(np.int32)
    ndim = 2

    def __len__(self) -> int:
        return self.n

    def __repr__(self) -> str:
        if self.family == "gerador":
            return f"gerador.Instance({self.n}, {self.seed})"
        return f"gerador.Instance({self.n}, {self.seed}, {self.family!r})"

    def __array__(self, dtype=None, copy=None):
        d = instance(self.n, self.seed, self.family)
        return d if dtype is None else d.astype(dtype)

    def _cities(self, index, axis: str):
        """An index as (cities, kind): kind "int", "slice" or "array".
        Each is checked against n as the integer it is, before any cast
        (an unsigned 2**64 - 1 would wrap to -1), and a slice takes memory
        for its own cities alone, however large n is."""
        n = self.n
        if isinstance(index, slice):
            picked = range(n)[index]
            return (np.arange(picked.start, picked.stop, picked.step,
                              dtype=np.int64), "slice")
        if isinstance(index, (bool, np.bool_)):
            raise IndexError(f"a {axis} index is an integer, not a bool")
        if isinstance(index, (int, np.integer)):
            city = operator.index(index)
            if not -n <= city < n:
                raise IndexError(f"index {city} is out of range for {n} "
                                 "cities")
            return np.int64(city % n), "int"
        cities = np.asarray(index)
        if cities.dtype.kind not in "iu":
            raise IndexError(f"a {axis} index is an integer, a slice or an "
                             f"array of integers, not {cities.dtype}")
        if cities.size:
            least, most = int(cities.min()), int(cities.max())
            if least < -n or most >= n:
                bad = least if least < -n else most
                raise IndexError(f"index {bad} is out of range for {n} "
                                 "cities")
        cities = cities.astype(np.int64)
        return np.where(cities < 0, cities + n, cities), "array"

    def __getitem__(self, key):
        if not isinstance(key, tuple):
            key = (key,)
        if len(key) == 1:
            key = (key[0], slice(None))
        if len(key) != 2:
            raise IndexError(f"an Instance takes two indices, not {len(key)}")
        (rows, row_kind), (cols, col_kind) = (
            self._cities(key[0], "row"), self._cities(key[1], "column"))
        if row_kind == "int" and col_kind == "slice" and key[1] == slice(None):
            return self._distances.row(int(rows))
        if row_kind == "slice" and col_kind != "slice":
            rows = rows.reshape((-1,) + (1,) * cols.ndim)
        elif col_kind == "slice" and row_kind != "slice":
            rows = rows[..., None]
        elif row_kind == col_kind == "slice":
            rows, cols = rows[:, None], cols[None, :]
        try:
            rows, cols = np.broadcast_arrays(rows, cols)
        except ValueError:
            raise IndexError(f"the row and column indices, of the shapes "
                             f"{rows.shape} and {cols.shape}, cannot be "
                             "broadcast together") from None
        values = self._distances.pairs(rows.ravel(), cols.ravel())
        if row_kind == col_kind == "int":
            return np.int32(values[0])
        return values.reshape(rows.shape)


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
