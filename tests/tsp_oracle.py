"""Answers the tests check the programs against, worked out here apart
from the programs' own code: seed 0's smallest instance written by hand,
an instance read from gerador's text, a tour's length, the optimum by
dynamic programming over subsets, and the distances of an instance by
seed from the generator written again."""


# The 4-city instance of seed 0, as gerador writes it, and as TSPLIB's full
# matrix, written out here by hand.
SEED_ZERO_4 = b"4 0 45 85 65 45 0 57 121 85 57 0 133 65 121 133 0 "
SEED_ZERO_4_TSPLIB = b"""NAME: a
TYPE: TSP
COMMENT: gerador instance, 4 cities
DIMENSION: 4
EDGE_WEIGHT_TYPE: EXPLICIT
EDGE_WEIGHT_FORMAT: FULL_MATRIX
EDGE_WEIGHT_SECTION
0 45 85 65
45 0 57 121
85 57 0 133
65 121 133 0
EOF
"""


def matrix_of_txt(path):
    with open(path, "rb") as f:
        tokens = f.read().split()
    n = int(tokens[0])
    return [[int(t) for t in tokens[1 + i * n:1 + (i + 1) * n]]
            for i in range(n)]


def length_of(matrix, tour):
    return sum(matrix[tour[k - 1]][tour[k]] for k in range(len(tour)))


def shortest_by_subsets(matrix):
    """The length of a shortest tour: Held and Karp's dynamic program over
    the subsets of the cities after the first, for a few cities."""
    n = len(matrix)
    if n < 4:
        return length_of(matrix, list(range(n)))
    best = {(1 << k, k): matrix[0][k] for k in range(1, n)}
    for size in range(2, n):
        for subset in range(1 << n):
            if subset & 1 or bin(subset).count("1") != size:
                continue
            for last in range(1, n):
                if subset >> last & 1:
                    rest = subset ^ (1 << last)
                    best[(subset, last)] = min(
                        best[(rest, k)] + matrix[k][last]
                        for k in range(1, n) if rest >> k & 1)
    whole = (1 << n) - 2
    return min(best[(whole, k)] + matrix[k][0] for k in range(1, n))


# gerador's generator, written here again: x -> a x + 1 (mod 2^64), each
# draw the high half of the state less its top bit, each distance 45 plus
# the draw modulo 100, the upper triangle drawn row by row after
# srand(seed), which sets the state to the seed.
GENERATOR_MULTIPLIER = 0x000015A400004E35
MASK64 = (1 << 64) - 1


def _powers_of_the_step():
    """The maps of 2^b steps, (multiplier, increment), b from 0 to 63."""
    maps = [(GENERATOR_MULTIPLIER, 1)]
    for _ in range(63):
        a, c = maps[-1]
        maps.append((a * a & MASK64, (c * a + c) & MASK64))
    return maps


def seed_distances(n, seed, i, j):
    """The distances of pairs (i[k], j[k]) of gerador's instance of n
    cities and that seed, as a NumPy int64 array, without the matrix: each
    pair's place in the sequence, and the state there by the binary powers
    of the one step."""
    import numpy as np
    i = np.asarray(i, dtype=np.uint64)
    j = np.asarray(j, dtype=np.uint64)
    low, high = np.minimum(i, j), np.maximum(i, j)
    n = np.uint64(n)
    one = np.uint64(1)
    # Draws before the pair: the rows above it, then its place in its row;
    # the pair's own draw is one step further.
    steps = (low * (n - one) - low * (low - one) // np.uint64(2)
             + (high - low - one) + one)
    state = np.full(steps.shape, seed, dtype=np.uint64)
    with np.errstate(over="ignore"):
        for bit, (a, c) in enumerate(_powers_of_the_step()):
            taken = (steps >> np.uint64(bit)) & one == one
            state = np.where(taken, state * np.uint64(a) + np.uint64(c), state)
    draws = (state >> np.uint64(32)) & np.uint64(0x7FFFFFFF)
    distances = (np.uint64(45) + draws % np.uint64(100)).astype(np.int64)
    return np.where(i == j, 0, distances)
