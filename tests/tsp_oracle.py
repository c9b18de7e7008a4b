"""Answers the tests check the programs against, worked out here apart
from the programs' own code: an instance read from gerador's text, a
tour's length, and the optimum by dynamic programming over subsets."""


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
