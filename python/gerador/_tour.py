"""Tours: their length, and bounds no tour can beat."""

from typing import Sequence

import numpy as np

# Rows looked at a time, so that the bound needs little memory beside d.
BOUND_ROWS = 1024


def tour_length(d: "np.typing.ArrayLike", tour: "Sequence[int]") -> int:
    """The length of the closed tour that visits the cities in the order
    given and returns to the first: the sum of d[a, b] over its steps.

    The tour must name each city of d, 0 to n - 1, exactly once; otherwise
    ValueError names the first fault (a city out of range, a city twice, a
    city missing).
    """
    d = np.asarray(d)
    n = d.shape[0]
    order = np.asarray(tour)
    if order.ndim != 1 or (order.size and order.dtype.kind not in "iu"):
        raise ValueError("a tour is a sequence of city numbers")
    order = order.astype(np.int64)
    outside = np.flatnonzero((order < 0) | (order >= n))
    if len(outside):
        k = outside[0]
        raise ValueError(f"step {k} of the tour is city {order[k]}, but the "
                         f"cities are 0 to {n - 1}")
    # The step at which each city is first visited.
    seen = np.full(n, -1, dtype=np.int64)
    visited, first_steps = np.unique(order, return_index=True)
    seen[visited] = first_steps
    again = np.flatnonzero(seen[order] != np.arange(len(order)))
    if len(again):
        k = again[0]
        raise ValueError(f"step {k} of the tour visits city {order[k]} again, "
                         f"first visited at step {seen[order[k]]}")
    missing = np.flatnonzero(seen < 0)
    if len(missing):
        raise ValueError(f"the tour never visits city {missing[0]} "
                         f"({len(missing)} of {n} cities missing)")
    if n < 2:
        return 0
    return int(d[order, np.roll(order, -1)].sum(dtype=np.int64))


def lower_bound(d: "np.typing.ArrayLike") -> int:
    """A length no tour of d can beat, from two bounds that need no search:
    n times the least distance between two cities, and half the sum, over
    the cities, of each one's two cheapest distances (rounded up, as
    distances are integers). The Held-Karp bound is stronger, but it needs
    an iterative search that this package does not make: the program
    gerador-tour computes it, and proves optimal tours where it can.
    """
    d = np.asarray(d)
    n = d.shape[0]
    if n < 2:
        return 0
    if n == 2:
        return int(d[0, 1]) + int(d[1, 0])
    least, cheapest_two = None, 0
    for first in range(0, n, BOUND_ROWS):
        band = d[first:first + BOUND_ROWS].astype(np.int64)
        rows = np.arange(len(band))
        band[rows, first + rows] = np.iinfo(np.int64).max // 4
        two = np.partition(band, 1, axis=1)[:, :2]
        cheapest_two += int(two.sum())
        band_least = int(two[:, 0].min())
        least = band_least if least is None else min(least, band_least)
    return max(least * n, -(-cheapest_two // 2))
