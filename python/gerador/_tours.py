"""Tours: read from a file, measured, checked against a proven bound, and
found shortest with a proof, by the library that gerador-tour runs."""

import math
import numbers
from typing import List, NamedTuple, Optional, Sequence

import numpy as np

from . import _core
from ._instances import Instance, PathLike, file_path, integer, matrix


def distances_of(d):
    """What the library computes on: an Instance's own distances, or d as
    a square int32 array."""
    return d._distances if isinstance(d, Instance) else matrix(d)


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
    with `proof` saying why; otherwise the shortest found within the
    effort, a bound that no tour beats, and in `proof` what ended the
    search."""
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


MOST_ITERATIONS = 1_000_000
DEFAULT_EFFORT = _core.DEFAULT_EFFORT
DEFAULT_CHECK_EFFORT = _core.DEFAULT_CHECK_EFFORT
MOST_EFFORT = _core.MOST_EFFORT


def iterations_of(iterations: Optional[int]) -> int:
    """The 1-trees asked for, or -1 for the default of the instance."""
    if iterations is None:
        return -1
    iterations = integer(iterations, "iterations")
    if not 0 <= iterations <= MOST_ITERATIONS:
        raise ValueError(f"iterations are 0 to {MOST_ITERATIONS}, not "
                         f"{iterations}")
    return iterations


def effort_of(effort: Optional[int], default: int = DEFAULT_EFFORT) -> int:
    """The work a search may do, in gerador-tour's units of --effort."""
    if effort is None:
        return default
    effort = integer(effort, "effort")
    if not 1 <= effort <= MOST_EFFORT:
        raise ValueError(f"effort is 1 to {MOST_EFFORT}, not {effort}")
    return effort


def seconds_of(time_limit: Optional[float]) -> float:
    """A wall-clock cap in seconds, or 0 for none; infinity is none."""
    if time_limit is None:
        return 0.0
    if isinstance(time_limit, (bool, np.bool_)) or not isinstance(
            time_limit, numbers.Real):
        raise TypeError(f"time_limit is a number of seconds, not "
                        f"{type(time_limit).__name__}")
    seconds = float(time_limit)
    if not seconds > 0:
        raise ValueError(f"time_limit is a number of seconds above 0, not "
                         f"{time_limit}")
    return 0.0 if math.isinf(seconds) else seconds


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

    d must be what read() returns: square, of integers from 0 to
    2147483647, symmetric, 0 on its diagonal. The tour must name each city
    of d, 0 to n - 1, exactly once. Otherwise ValueError names the first
    fault (an asymmetric pair, a city out of range, a city twice, ...).
    """
    return _core.tour_length(distances_of(d), cities_of(tour))


def lower_bound(d: "np.typing.ArrayLike", iterations: Optional[int] = None,
                time_limit: Optional[float] = None,
                effort: Optional[int] = None) -> int:
    """A length no tour of d can beat, proven as gerador-tour proves it,
    and the same number: the best of n times the least distance, each
    city's two cheapest pairs (and the pairs that could serve two cities
    short of them), and Held and Karp's 1-trees (by default as many as
    gerador-tour takes for n cities, or `iterations`, 0 to 1000000).
    Every bound is exact in integers.

    `effort` bounds the work as gerador-tour's --effort does (1 to
    MOST_EFFORT, by default DEFAULT_EFFORT), the same on every machine;
    `time_limit`, seconds above 0, also caps it by the clock, which makes
    the answer depend on the machine. d must be what read() returns: a
    square matrix of integers from 0 to 2147483647, symmetric, 0 on its
    diagonal; anything else is ValueError, before any work.
    """
    iterations = iterations_of(iterations)
    effort = effort_of(effort)
    seconds = seconds_of(time_limit)
    return _core.lower_bound(distances_of(d), iterations, effort, seconds)


def check(d: "np.typing.ArrayLike", tour: Sequence[int],
          iterations: Optional[int] = None,
          time_limit: Optional[float] = None,
          effort: Optional[int] = None) -> Check:
    """The tour checked as gerador-tour checks it: its length, the bound
    (raised toward the length, and where it stays below by at most 5%, the
    optimum that optimal_tour proves within the same effort, so such a
    tour that optimal_tour proves shortest within it is checked optimal),
    the gap and whether the tour is optimal. The arguments are
    lower_bound's, but for the default effort, DEFAULT_CHECK_EFFORT, a
    second or a few at any size; a tour that is not one of d's raises
    ValueError, as tour_length does.
    """
    iterations = iterations_of(iterations)
    effort = effort_of(effort, DEFAULT_CHECK_EFFORT)
    seconds = seconds_of(time_limit)
    return Check(**_core.check(distances_of(d), cities_of(tour), iterations,
                               effort, seconds))


def optimal_tour(d: "np.typing.ArrayLike",
                 time_limit: Optional[float] = None,
                 effort: Optional[int] = None) -> OptimalTour:
    """A shortest tour of d with its proof, as gerador-tour --optimal
    finds it: the same tour for the same d and effort on every machine.
    Where the proof is not found within `effort` (as lower_bound's), or
    within `time_limit` seconds where one is given, the shortest tour
    found and a bound below it, with `optimal` False and `proof` saying
    what ended the search. d is checked as lower_bound checks it.
    """
    effort = effort_of(effort)
    seconds = seconds_of(time_limit)
    d = distances_of(d)
    if len(d) == 0 if isinstance(d, np.ndarray) else d.n == 0:
        raise ValueError("d has no city: a tour needs one")
    return OptimalTour(**_core.optimal_tour(d, effort, seconds))
