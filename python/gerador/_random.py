"""The generator's random source in NumPy, many steps at once."""

import numpy as np

# The 64-bit linear congruential generator of gerador: state <- state * A + 1
# modulo 2^64, a draw is the high half of the new state with its top bit
# cleared, and a distance is 45 + draw % 100.
MULTIPLIER = 0x000015A400004E35
INCREMENT = 1
MODULUS = 1 << 64
DRAW_MASK = 0x7FFFFFFF
SHORTEST_DISTANCE = 45
DISTANCE_VALUES = 100
LARGEST_SEED = 2**32 - 1
LARGEST_COUNT = 2**31 - 1
# Steps taken together: each lane of a block is one step of the sequence,
# and a block moves on by LANES steps at once.
LANES = 1 << 20


def _jump(steps):
    """(a, c) such that `steps` steps take a state s to a * s + c."""
    a, c = 1, 0
    step_a, step_c = MULTIPLIER, INCREMENT
    while steps:
        if steps & 1:
            a, c = a * step_a % MODULUS, (c * step_a + step_c) % MODULUS
        step_a, step_c = (step_a * step_a % MODULUS,
                          (step_c * step_a + step_c) % MODULUS)
        steps >>= 1
    return a, c


def distances(seed, count):
    """The first `count` distances after srand(seed), as uint8, in the
    order gerador draws them."""
    out = np.empty(count, dtype=np.uint8)
    lanes = min(LANES, count)
    if lanes == 0:
        return out
    # The states after steps 1 to `lanes`, by doubling the ones known.
    states = np.array([(seed * MULTIPLIER + INCREMENT) % MODULUS],
                      dtype=np.uint64)
    with np.errstate(over="ignore"):
        while len(states) < lanes:
            a, c = _jump(len(states))
            states = np.concatenate(
                [states, states * np.uint64(a) + np.uint64(c)])[:lanes]
        a, c = _jump(lanes)
        step_a, step_c = np.uint64(a), np.uint64(c)
        for start in range(0, count, lanes):
            taken = min(lanes, count - start)
            # A draw fits 31 bits: 32-bit arithmetic is the faster.
            draws = (states[:taken] >> np.uint64(32)).astype(np.uint32)
            draws &= np.uint32(DRAW_MASK)
            np.remainder(draws, np.uint32(DISTANCE_VALUES), out=draws)
            draws += np.uint32(SHORTEST_DISTANCE)
            out[start:start + taken] = draws
            states *= step_a
            states += step_c
    return out


def instance(n: int, seed: int) -> np.ndarray:
    """The instance that gerador writes when started in second `seed` and
    given the count n: an (n, n) array of int32, bit for bit.

    The upper triangle takes the draws after srand(seed) row by row, the
    lower one mirrors it and the diagonal is 0. The seed is the second
    since 1970-01-01 00:00:00 UTC, 0 to 4294967295; n is 0 to 2147483647,
    as far as memory allows (4 * n * n bytes, and n * n / 2 more while the
    array is made).
    """
    n, seed = int(n), int(seed)
    if not 0 <= n <= LARGEST_COUNT:
        raise ValueError(f"a count of cities is 0 to {LARGEST_COUNT}, not {n}")
    if not 0 <= seed <= LARGEST_SEED:
        raise ValueError(f"a seed is 0 to {LARGEST_SEED}, not {seed}")
    triangle = distances(seed, n * (n - 1) // 2)
    d = np.zeros((n, n), dtype=np.int32)
    start = 0
    for i in range(n - 1):
        d[i, i + 1:] = triangle[start:start + n - 1 - i]
        start += n - 1 - i
    del triangle
    mirror_upper_triangle(d)
    return d


# Rows mirrored at a time: the strip of columns read for them is copied
# whole first, row by row, then turned, so that no read strides through
# the whole array.
MIRROR_ROWS = 128


def mirror_upper_triangle(d):
    """Copies the upper triangle of the square array d into its lower one,
    in place, a band of rows at a time; the lower one may hold anything
    before."""
    n = d.shape[0]
    for first in range(0, n, MIRROR_ROWS):
        last = min(first + MIRROR_ROWS, n)
        d[first:last, :first] = np.ascontiguousarray(d[:first, first:last]).T
        block = d[first:last, first:last]
        block[...] = np.triu(block) + np.triu(block, 1).T
