#!/usr/bin/env python3
"""The families of gerador-batch --family against a second implementation,
written from the definitions in gerador-batch(1) alone: the generator, the
uniform integer, the three families and EUC_2D, in Python's integers and
floats (IEEE doubles, math.sqrt correctly rounded). Every format's bytes
must be equal at several sizes and seeds; then the families' statistics,
the files read back by gerador-tour, and the usage errors.

    family_test.py GERADOR_BATCH GERADOR_TOUR
"""

import io
import math
import os
import subprocess
import sys
import tempfile
import unittest

BATCH = TOUR = None

MULTIPLIER = 0x000015A400004E35
MASK64 = 2**64 - 1
SIDE = 1000000


class Draws:
    """The generator seeded with `seed`: each draw one step of the state."""

    def __init__(self, seed):
        self.state = seed

    def draw(self):
        self.state = (self.state * MULTIPLIER + 1) & MASK64
        return (self.state >> 32) & 0x7FFFFFFF

    def below(self, m):
        a = self.draw()
        b = self.draw()
        return (a * 2**31 + b) * m // 2**62


def round_half_away(t):
    whole = math.floor(abs(t))
    whole += 1 if abs(t) - whole >= 0.5 else 0
    return whole if t >= 0 else -whole


def uniform_points(n, seed):
    draws = Draws(seed)
    return [(draws.below(SIDE), draws.below(SIDE)) for _ in range(n)]


def clustered_points(n, seed, centres_too=False):
    """The cities; with centres_too, also the centres and each city's
    centre and unclipped offsets."""
    draws = Draws(seed)
    k = max(1, n // 10)
    centres = [(draws.below(SIDE), draws.below(SIDE)) for _ in range(k)]
    root = math.sqrt(float(n))

    def offset():
        s = sum(draws.draw() for _ in range(12)) - 6 * 2147483647
        return round_half_away(float(s * 1000000) / root / 2.0**31)

    points, drawn = [], []
    for _ in range(n):
        centre = draws.below(k)
        dx, dy = offset(), offset()
        x, y = centres[centre][0] + dx, centres[centre][1] + dy
        points.append((min(max(x, 0), SIDE - 1), min(max(y, 0), SIDE - 1)))
        drawn.append((centre, dx, dy))
    return (points, centres, drawn) if centres_too else points


def euc_2d(a, b):
    dx, dy = a[0] - b[0], a[1] - b[1]
    return math.floor(math.sqrt(float(dx * dx + dy * dy)) + 0.5)


def matrix_of_points(points):
    return [[euc_2d(a, b) for b in points] for a in points]


def range_matrix(n, seed, low, high):
    draws = Draws(seed)
    d = [[0] * n for _ in range(n)]
    for i in range(n):
        for j in range(i + 1, n):
            d[i][j] = d[j][i] = low + draws.below(high - low + 1)
    return d


def npy_bytes(d):
    import numpy as np
    out = io.BytesIO()
    np.save(out, np.array(d, dtype="<i4").reshape(len(d), len(d)))
    return out.getvalue()


def text_of(d, form, name, comment):
    """The file of matrix d in a format, as gerador-batch(1) describes it."""
    n = len(d)
    if form == "npy":
        return npy_bytes(d)
    if form == "txt":
        return "".join(f"{v} " for v in [n] + [v for row in d for v in row]
                       ).encode()
    header = (f"NAME: {name}\nTYPE: TSP\nCOMMENT: {comment}\nDIMENSION: {n}\n"
              "EDGE_WEIGHT_TYPE: EXPLICIT\nEDGE_WEIGHT_FORMAT: "
              + ("FULL_MATRIX" if form == "tsplib" else "UPPER_ROW")
              + "\nEDGE_WEIGHT_SECTION\n")
    rows = [d[i] if form == "tsplib" else d[i][i + 1:] for i in range(n)]
    return (header + "".join(" ".join(map(str, row)) + "\n"
                             for row in rows if row) + "EOF\n").encode()


def coordinates_text(points, name, comment):
    lines = [f"NAME: {name}", "TYPE: TSP", f"COMMENT: {comment}",
             f"DIMENSION: {len(points)}", "EDGE_WEIGHT_TYPE: EUC_2D",
             "NODE_COORD_SECTION"]
    lines += [f"{k + 1} {x} {y}" for k, (x, y) in enumerate(points)]
    return ("\n".join(lines) + "\nEOF\n").encode()


def point_files(points_of):
    """The files of a point family whose cities points_of(n, seed) gives."""
    def made(n, seed, form, name, comment):
        points = points_of(n, seed)
        if form == "tsplib-coords":
            return coordinates_text(points, name, comment)
        return text_of(matrix_of_points(points), form, name, comment)
    return made


def batch(work, *arguments):
    return subprocess.run([BATCH, "-o", work, *arguments],
                          capture_output=True, stdin=subprocess.DEVNULL,
                          timeout=300)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class FamilyBytesTest(unittest.TestCase):
    SIZES = (1, 2, 9, 10, 11, 137)
    SEEDS = (0, 1, 1765886400, 4294967295)

    def assert_files(self, family, prefix, forms, made):
        """Every size, seed and format gerador-batch writes of the family
        is made(n, seed, form, name, comment), byte for byte."""
        with tempfile.TemporaryDirectory() as work:
            for form in forms:
                done = batch(work, "--family", family, "-f", form,
                             "-n", ",".join(map(str, self.SIZES)),
                             "-s", ",".join(map(str, self.SEEDS)))
                self.assertEqual(done.returncode, 0, done.stderr)
                for n in self.SIZES:
                    for seed in self.SEEDS:
                        name = f"{prefix}-n{n}-s{seed}"
                        comment = (f"gerador {family} instance, seed {seed}, "
                                   f"{n} {'city' if n == 1 else 'cities'}")
                        extension = {"txt": ".txt", "npy": ".npy"}.get(
                            form, ".tsp")
                        with self.subTest(form=form, name=name):
                            self.assertEqual(
                                read(os.path.join(work, name + extension)),
                                made(n, seed, form, name, comment))

    def test_uniform(self):
        self.assert_files("uniform", "uniform",
                          ("tsplib-coords", "txt", "tsplib", "tsplib-upper",
                           "npy"), point_files(uniform_points))

    def test_clustered(self):
        self.assert_files("clustered", "clustered",
                          ("tsplib-coords", "tsplib-upper", "npy"),
                          point_files(clustered_points))

    def test_range_matrices(self):
        for low, high in [(0, 999999), (0, 2147483647), (45, 144), (7, 7),
                          (2147483646, 2147483647)]:
            def made(n, seed, form, name, comment):
                return text_of(range_matrix(n, seed, low, high), form, name,
                               comment)
            with self.subTest(low=low, high=high):
                self.assert_files(f"matrix:{low}-{high}",
                                  f"matrix{low}-{high}",
                                  ("txt", "tsplib", "tsplib-upper", "npy"),
                                  made)

    def test_a_large_range_matrix_band_by_band(self):
        # 3000 cities: the rows are made in bands of 64, the part of each
        # band left of its diagonal from the rows above.
        n, seed = 3000, 9
        with tempfile.TemporaryDirectory() as work:
            done = batch(work, "--family", "matrix:0-999", "-f", "npy",
                         "-n", str(n), "-s", str(seed))
            self.assertEqual(done.returncode, 0, done.stderr)
            import numpy as np
            got = np.load(os.path.join(work, f"matrix0-999-n{n}-s{seed}.npy"))
        draws = Draws(seed)
        upper = [draws.below(1000) for _ in range(n * (n - 1) // 2)]
        rows, cols = np.triu_indices(n, 1)
        self.assertEqual(got[rows, cols].tolist(), upper)
        self.assertTrue((got == got.T).all())
        self.assertTrue((np.diag(got) == 0).all())


class FamilyStatisticsTest(unittest.TestCase):
    """What a reader of a study would check of the families first."""

    def assert_clusters(self, xy, n):
        """The file's cities are those of the definition (the bytes test
        shows it), whose max(1, n / 10) centres each city uses about
        equally, with offsets of mean 0 and standard deviation
        1000000 / sqrt(n), clipped only where they leave the square."""
        import numpy as np
        points, centres, drawn = clustered_points(n, 3, centres_too=True)
        self.assertEqual(xy.tolist(), [list(p) for p in points])
        self.assertEqual(len(centres), max(1, n // 10))
        offsets = np.array([(dx, dy) for _, dx, dy in drawn], dtype=float)
        if n >= 1000:
            sigma = SIDE / math.sqrt(n)
            self.assertLess(abs(offsets.std() / sigma - 1), 0.05)
            self.assertLess(abs(offsets.mean()), 5 * sigma / math.sqrt(2 * n))
            used = np.bincount([c for c, _, _ in drawn], minlength=n // 10)
            self.assertGreater((used > 0).mean(), 0.99)
            # Irwin and Hall's tails end at six deviations.
            self.assertLessEqual(abs(offsets).max(), 6 * sigma + 1)
        unclipped = np.array([centres[c] for c, _, _ in drawn]) + offsets
        inside = (unclipped >= 0) & (unclipped < SIDE)
        self.assertTrue((xy[inside] == unclipped[inside]).all())
        self.assertTrue(np.isin(xy[~inside], [0, SIDE - 1]).all())

    def test_sanity_table(self):
        import numpy as np
        with tempfile.TemporaryDirectory() as work:
            for family, prefix in [("uniform", "uniform"),
                                   ("clustered", "clustered")]:
                done = batch(work, "--family", family, "-f", "tsplib-coords",
                             "-n", "5,1000,20000", "-s", "3")
                self.assertEqual(done.returncode, 0, done.stderr)
                for n in (5, 1000, 20000):
                    with self.subTest(family=family, n=n):
                        lines = read(os.path.join(
                            work, f"{prefix}-n{n}-s3.tsp")).decode().split(
                                "\n")
                        start = lines.index("NODE_COORD_SECTION") + 1
                        xy = np.array([[int(w) for w in line.split()[1:]]
                                       for line in lines[start:start + n]])
                        self.assertEqual(xy.shape, (n, 2))
                        self.assertGreaterEqual(xy.min(), 0)
                        self.assertLess(xy.max(), SIDE)
                        if family == "uniform" and n == 20000:
                            # Means near the square's centre, within five
                            # standard errors (288675 / sqrt(n)).
                            self.assertLess(abs(xy.mean(0) - 499999.5).max(),
                                            5 * 288675 / math.sqrt(n))
                        if family == "clustered":
                            self.assert_clusters(xy, n)
            done = batch(work, "--family", "matrix:10-20", "-f", "npy",
                         "-n", "2000", "-s", "5")
            self.assertEqual(done.returncode, 0, done.stderr)
            d = np.load(os.path.join(work, "matrix10-20-n2000-s5.npy"))
            upper = d[np.triu_indices(2000, 1)]
            # Both ends reached, and each of the 11 values about as often.
            self.assertEqual((upper.min(), upper.max()), (10, 20))
            counts = np.bincount(upper - 10)
            self.assertLess(abs(counts / upper.size - 1 / 11).max(), 0.002)


class FamilyReadBackTest(unittest.TestCase):
    def test_every_format_reads_back_as_the_same_instance(self):
        # gerador-tour measures one tour on each file, and on the instance
        # it makes from --family -n -s: one length.
        n = 40
        tour = " ".join(str(c) for c in range(n))
        for family, prefix, forms in [
                ("uniform", "uniform",
                 ("tsplib-coords", "txt", "tsplib", "tsplib-upper", "npy")),
                ("clustered", "clustered", ("tsplib-coords", "npy")),
                ("matrix:0-999999", "matrix0-999999",
                 ("txt", "tsplib", "tsplib-upper", "npy"))]:
            with tempfile.TemporaryDirectory() as work:
                tour_path = os.path.join(work, "plain.tour")
                with open(tour_path, "w") as f:
                    f.write(tour + "\n")
                lengths = set()
                for form in forms:
                    done = batch(work, "--family", family, "-f", form,
                                 "-n", str(n), "-s", "8")
                    self.assertEqual(done.returncode, 0, done.stderr)
                    path = os.path.join(work, f"{prefix}-n{n}-s8" + {
                        "txt": ".txt", "npy": ".npy"}.get(form, ".tsp"))
                    lengths.add(self.length(path, tour_path))
                lengths.add(self.length("--family", family, "-n", str(n),
                                        "-s", "8", tour_path))
                with self.subTest(family=family):
                    self.assertEqual(len(lengths), 1, lengths)

    def length(self, *arguments):
        done = subprocess.run([TOUR, "--bound-iterations", "0", *arguments],
                              capture_output=True, stdin=subprocess.DEVNULL,
                              timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        line = done.stdout.decode().splitlines()[-1]
        return line.split("length ")[1].split(",")[0]


class FamilyScaleTest(unittest.TestCase):
    def test_a_million_points_are_written_without_their_matrix(self):
        # Once planned as gerador's triangle, 500 GB, and refused.
        n, seed = 1000000, 1
        with tempfile.TemporaryDirectory() as work:
            done = batch(work, "--family", "uniform", "-n", str(n), "-s",
                         str(seed), "-f", "tsplib-coords")
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(os.path.join(work, f"uniform-n{n}-s{seed}.tsp")) as f:
                lines = f.read().split("\n")
        draws = Draws(seed)
        first = (draws.below(SIDE), draws.below(SIDE))
        self.assertEqual(lines[6], f"1 {first[0]} {first[1]}")
        self.assertEqual(lines[-3].split()[0], str(n))
        self.assertEqual(lines[-2:], ["EOF", ""])


class FamilyListTest(unittest.TestCase):
    def test_the_list_names_the_familys_files(self):
        with tempfile.TemporaryDirectory() as work:
            done = batch(work, "--family", "matrix:0-9", "-n", "3,4",
                         "-s", "7", "-f", "npy", "--optimal", "--list")
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(done.stdout.decode().splitlines(), [
                f"{n}\t7\t{work}/matrix0-9-n{n}-s7.npy\t"
                f"{work}/matrix0-9-n{n}-s7.opt.tour" for n in (3, 4)])
            self.assertEqual(os.listdir(work), [])


class FamilyUsageTest(unittest.TestCase):
    def test_usage_errors(self):
        for arguments, message in [
                (["--family", "gaussian"], "--family gaussian: unknown family"),
                (["--family", "matrix:9-3"],
                 "its low end 9 is above its high end 3"),
                (["--family", "matrix:0-2147483648"],
                 "a distance is at most 2147483647"),
                (["--family", "matrix:0-99999999999999999999"],
                 "a distance is at most 2147483647"),
                (["--family", "matrix:-1-5"], "matrix:LOW-HIGH"),
                (["--family", "matrix:5"], "matrix:LOW-HIGH"),
                (["--family"], "--family needs a value"),
                (["--family", "matrix:0-9", "-f", "tsplib-coords"],
                 "-f tsplib-coords: the matrix:0-9 family's cities are no "
                 "points"),
                (["-f", "tsplib-coords"],
                 "-f tsplib-coords: the gerador family's cities are no "
                 "points")]:
            with self.subTest(arguments=arguments):
                with tempfile.TemporaryDirectory() as work:
                    done = batch(work, "-n", "5", "-s", "1", *arguments)
                    self.assertEqual(done.returncode, 2)
                    self.assertIn(message, done.stderr.decode())
                    self.assertEqual(os.listdir(work), [])
        done = subprocess.run([TOUR, "--family", "uniform", "plain.tsp"],
                              capture_output=True, stdin=subprocess.DEVNULL,
                              timeout=60)
        self.assertEqual(done.returncode, 2)
        self.assertIn("--family names an instance with -n and -s",
                      done.stderr.decode())


if __name__ == "__main__":
    BATCH, TOUR = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
