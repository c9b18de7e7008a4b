"""Tours: read from a file, measured, checked against a proven bound, and
found shortest with a proof, by the library that gerador-tour runs."""

from typing import List, NamedTuple, Optional, Sequence

import numpy as np

from . import _core
from ._instances import PathLike, file_path, integer, matrix


class Check(NamedTuple):
    """What check() finds of a tour: its length, a bound no tour can beat
    (with how it is proven), the gap between them in units and in percent
    of the bound (None where the bound is 0), and whether the tour is
    proven shortest: its length is the bound."""
    length: int
    bound: int
    gap: int
    gap_percent: Optional[float]
    optimal: bool
    proof: str


class OptimalTour(NamedTuple):
    """A tour that optimal_tour() found: proven shortest where `optimal`,
    with `proof` saying why; otherwise the shortest found in the time,
    and a bound that no tour beats."""
    tour: List[int]
    length: int
    bound: int
    optimal: bool
    proof: str


def cities_of(tour) -> List[int]:
    """A tour as a list of ints, from any sequence or array of integers."""
    order = np.asarray(tour)
    if order.ndim != 1 or (order.size and order.dtype.kind not in "iu"):
        raise ValueError("a tour is a sequence of city numbers")
    if order.size and (order.min() < -2**31 or order.max() >= 2**31):
        raise ValueError("a city of the tour is out of range")
    return order.astype(np.int64).tolist()


def iterations_of(iterations: Optional[int]) -> int:
    if iterations is None:
        return -1
    iterations = integer(iterations, "iterations")
    if iterations < 0:
        raise ValueError(f"iterations are 0 or more, not {iterations}")
    return iterations


def read_tour(path: PathLike, n: Optional[int] = None) -> List[int]:
    """The cities of the tour in the file at path, counted from 0: a
    TSPLIB tour (TOUR_SECTION, cities from 1, ended by -1, EOF or the
    file's end) or a plain list of the cities from 0, with or without
    their count before them, as gerador-tour reads them; either may close
    on its first city. With n, the tour must be one of n cities; without
    it, of as many as the file says: a plain list whose first number
    counts the rest is read as counted.

    A file that is not a tour that visits every city once raises
    NotAnInstance, a ValueError, naming the first fault and its line.
    """
    count = -1 if n is None else integer(n, "n")
    if n is not None and not 0 <= count < 2**31:
        raise ValueError(f"a count of cities is 0 to {2**31 - 1}, not {n}")
    return _core.read_tour(file_path(path), count)


def tour_length(d: "np.typing.ArrayLike", tour: Sequence[int]) -> int:
    """The length of the closed tour that visits the cities in the order
    given and returns to the first: the sum of d[a, b] over its steps.

    The tour must name each city of d, 0 to n - 1, exactly once; otherwise
    ValueError names the first fault (a city out of range, a city twice, a
    city missing).
    """
    return _core.tour_length(matrix(d), cities_of(tour))


def lower_bound(d: "np.typing.ArrayLike", iterations: Optional[int] = None,
                time_limit: Optional[float] = None) -> int:
    """A length no tour of d can beat, proven as gerador-tour proves it,
    and the same number: the best of n times the least distance, each
    city's two cheapest pairs, and Held and Karp's 1-trees (by default as
    many as gerador-tour takes for n cities, or `iterations`, stopping at
    `time_limit` seconds). Every bound is exact in integers.
    """
    seconds = 0.0 if time_limit is None else float(time_limit)
    return _core.lower_bound(matrix(d), iterations_of(iterations), seconds)


def check(d: "np.typing.ArrayLike", tour: Sequence[int],
          iterations: Optional[int] = None,
          time_limit: Optional[float] = None) -> Check:
    """The tour checked as gerador-tour checks it: its length, the bound
    (raised toward the length, so a shortest tour is proven so where the
    bound can reach it), the gap and whether the tour is optimal. A tour
    that is not one of d's raises ValueError, as tour_length does.
    """
    seconds = 0.0 if time_limit is None else float(time_limit)
    return Check(**_core.check(matrix(d), cities_of(tour),
                               iterations_of(iterations), seconds))


def optimal_tour(d: "np.typing.ArrayLike",
                 time_limit: float = 60) -> OptimalTour:
    """A shortest tour of d with its proof, as gerador-tour --optimal
    finds it: the same tour every run for the same d. Where the proof is
    not found within time_limit seconds, the shortest tour found and a
    bound, with `optimal` False.
    """
    seconds = float(time_limit)
    if not seconds > 0:
        raise ValueError(f"time_limit is a number of seconds above 0, not "
                         f"{time_limit}")
    d = matrix(d)
    if d.shape[0] == 0:
        raise ValueError("d has no city: a tour needs one")
    return OptimalTour(**_core.optimal_tour(d, seconds))
