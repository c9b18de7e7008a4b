#!/usr/bin/env python3
"""gerador-tour --optimal against an oracle written apart from it: an
integer program with subtour cuts, solved by HiGHS through SciPy.

    optimal_oracle_test.py GERADOR_TOUR GERADOR_BATCH

For a table of seeds of 17 to 200 cities, the tour that gerador-tour
writes must visit every city once, measure what its comment says, and be
exactly as long as the integer program's optimum.
"""

import os
import subprocess
import sys
import tempfile
import unittest

TOUR = BATCH = None

# (cities, seed): sizes where 45·n never settles the optimum, so that the
# local search, Held-Karp and branch and bound all take part.
CASES = [(17, 3), (17, 1017), (25, 8), (40, 77), (60, 1000), (100, 5),
         (150, 1765886400), (200, 42)]

# (family, its file's prefix, cities, seed): points, which the LP proves,
# and matrices of a wide range, of a narrow one, and of one value.
FAMILY_CASES = [("uniform", "uniform", 30, 1), ("uniform", "uniform", 90, 7),
                ("clustered", "clustered", 40, 2),
                ("clustered", "clustered", 120, 5),
                ("matrix:0-999999", "matrix0-999999", 25, 3),
                ("matrix:1-10", "matrix1-10", 40, 4),
                ("matrix:5-5", "matrix5-5", 12, 1)]


def matrix_of_upper_rows(path):
    """The full matrix of a TSPLIB UPPER_ROW instance, as lists."""
    with open(path) as f:
        words = f.read().split()
    n = int(words[words.index("DIMENSION:") + 1])
    start = words.index("EDGE_WEIGHT_SECTION") + 1
    values = iter(int(w) for w in words[start:start + n * (n - 1) // 2])
    matrix = [[0] * n for _ in range(n)]
    for i in range(n):
        for j in range(i + 1, n):
            matrix[i][j] = matrix[j][i] = next(values)
    return matrix


def oracle_optimum(matrix):
    """The shortest tour's length: x on each pair, two pairs a city, and a
    cut for every subtour the solution holds, until it holds none."""
    import numpy as np
    from scipy.optimize import Bounds, LinearConstraint, milp
    from scipy.sparse import lil_matrix

    n = len(matrix)
    pairs = [(i, j) for i in range(n) for j in range(i + 1, n)]
    cost = np.array([matrix[i][j] for i, j in pairs], dtype=float)
    degree = lil_matrix((n, len(pairs)))
    for k, (i, j) in enumerate(pairs):
        degree[i, k] = 1
        degree[j, k] = 1
    rows, lower, upper = [degree.tocsr()], [np.full(n, 2.0)], [np.full(n, 2.0)]
    while True:
        result = milp(cost, integrality=np.ones(len(pairs)),
                      bounds=Bounds(0, 1),
                      constraints=[LinearConstraint(r, lo, up) for r, lo, up
                                   in zip(rows, lower, upper)])
        assert result.status == 0, result.message
        chosen = [pairs[k] for k in range(len(pairs)) if result.x[k] > 0.5]
        groups = subtours(n, chosen)
        if len(groups) == 1:
            return round(result.fun)
        for group in groups:
            inside = set(group)
            cut = lil_matrix((1, len(pairs)))
            for k, (i, j) in enumerate(pairs):
                if (i in inside) != (j in inside):
                    cut[0, k] = 1
            rows.append(cut.tocsr())
            lower.append(np.array([2.0]))
            upper.append(np.array([np.inf]))


def subtours(n, chosen):
    """The groups of cities that the chosen pairs join."""
    near = [[] for _ in range(n)]
    for i, j in chosen:
        near[i].append(j)
        near[j].append(i)
    seen, groups = set(), []
    for start in range(n):
        if start in seen:
            continue
        group, pending = [], [start]
        seen.add(start)
        while pending:
            city = pending.pop()
            group.append(city)
            for other in near[city]:
                if other not in seen:
                    seen.add(other)
                    pending.append(other)
        groups.append(group)
    return groups


def read_tour(path):
    with open(path) as f:
        lines = f.read().splitlines()
    comment = next(line for line in lines if line.startswith("COMMENT:"))
    start = lines.index("TOUR_SECTION") + 1
    tour = []
    for line in lines[start:]:
        if line.strip() == "-1":
            break
        tour.append(int(line) - 1)
    return comment, tour


class OptimalOracleTest(unittest.TestCase):
    def assert_proven_optimum(self, path, n):
        """The batch's tour beside the instance at path + .tsp is a tour,
        measures what its comment says, and is the oracle's optimum."""
        comment, tour = read_tour(path + ".opt.tour")
        self.assertEqual(sorted(tour), list(range(n)))
        matrix = matrix_of_upper_rows(path + ".tsp")
        length = sum(matrix[tour[k - 1]][tour[k]] for k in range(n))
        self.assertIn(f"length {length}:", comment)
        self.assertEqual(length, oracle_optimum(matrix), comment)

    def test_family_optima_equal_the_integer_programs(self):
        with tempfile.TemporaryDirectory() as work:
            for family, prefix, n, seed in FAMILY_CASES:
                with self.subTest(family=family, n=n, seed=seed):
                    done = subprocess.run(
                        [BATCH, "--family", family, "-n", str(n), "-s",
                         str(seed), "-f", "tsplib-upper", "--optimal", "-o",
                         work], capture_output=True,
                        stdin=subprocess.DEVNULL, timeout=900)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assert_proven_optimum(
                        os.path.join(work, f"{prefix}-n{n}-s{seed}"), n)

    def test_optimal_tours_equal_the_integer_programs(self):
        try:
            import scipy.optimize  # noqa: F401
        except ImportError:
            self.fail("the oracle needs SciPy (Debian package python3-scipy)")
        with tempfile.TemporaryDirectory() as work:
            for n, seed in CASES:
                with self.subTest(n=n, seed=seed):
                    subprocess.run([BATCH, "-n", str(n), "-s", str(seed),
                                    "-f", "tsplib-upper", "-o", work],
                                   check=True, capture_output=True,
                                   timeout=60)
                    name = os.path.join(work, f"n{n}-s{seed}")
                    done = subprocess.run(
                        [TOUR, "--optimal", "--time-limit", "600",
                         name + ".tsp", "-o", name + ".opt.tour"],
                        capture_output=True, stdin=subprocess.DEVNULL,
                        timeout=900)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assert_proven_optimum(name, n)


if __name__ == "__main__":
    TOUR, BATCH = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
