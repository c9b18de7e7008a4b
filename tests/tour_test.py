#!/usr/bin/env python3
"""gerador-tour end to end, and the parts of gerador-batch that a study
shares: tours checked and measured, bounds and optimal tours, what bad
input gets, seeds from files, seeds drawn with a key, and parts.

    tour_test.py GERADOR_TOUR GERADOR_BATCH RENAME_STOPS CLOSE_FAILS
"""

import os
import shutil
import re
import random
import resource
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import time
import unittest

from null_device import make_endless_device, make_null_device
from tsp_oracle import length_of, matrix_of_txt, shortest_by_subsets

TOUR = BATCH = RENAME_STOPS = CLOSE_FAILS = None

# The seeds at 1000 cities whose optimum is above 45·n, with that optimum,
# as the README's table gives them: the other 14 of 1000 to 1019 have a
# tour of 45·n.
ABOVE_AT_1000 = {1000: 45001, 1001: 45001, 1013: 45001, 1016: 45001,
                 1017: 45002, 1018: 45001}


# gerador-tour --tsv's columns.
COLUMNS = ["instance", "n", "seed", "tour", "valid", "length", "bound", "gap",
           "gap_percent", "optimal", "proof", "fault"]

# No run of a program here should come near this; one that hangs is killed
# and fails its test.
CHILD_TIMEOUT = 900
# A TSPLIB instance of 150 cities in the plane, which 1-trees leave open.
CH150 = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data",
                     "ch150.tsp")


def run(program, args, cwd, stdin=None, env=None):
    return subprocess.run([program] + args, cwd=cwd, capture_output=True,
                          input=stdin if stdin is not None else b"",
                          timeout=CHILD_TIMEOUT, env=env)


def write(path, text):
    with open(path, "wb") as f:
        f.write(text.encode() if isinstance(text, str) else text)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def tsplib(n, layout, rows):
    return (f"NAME: t\nTYPE: TSP\nDIMENSION: {n}\nEDGE_WEIGHT_TYPE: "
            f"EXPLICIT\nEDGE_WEIGHT_FORMAT: {layout}\nEDGE_WEIGHT_SECTION\n"
            + "".join(" ".join(map(str, row)) + "\n" for row in rows)
            + "EOF\n")


def npy(shape, values, descr="<i4", header=None):
    """A .npy file as NumPy writes it, of integers packed by descr."""
    if header is None:
        header = (f"{{'descr': '{descr}', 'fortran_order': False, "
                  f"'shape': {shape}, }}")
    header = header.encode() + b" " * (63 - (len(header) + 10) % 64) + b"\n"
    code = {"<i4": "<i", "<i8": "<q", "<u1": "<B", ">i2": ">h", "<f8": "<d"}
    return (b"\x93NUMPY\x01\x00" + struct.pack("<H", len(header)) + header
            + b"".join(struct.pack(code[descr], v) for v in values))


def random_symmetric(n, rng, largest):
    matrix = [[0] * n for _ in range(n)]
    for i in range(n):
        for j in range(i + 1, n):
            matrix[i][j] = matrix[j][i] = rng.choice(
                [rng.randrange(10), rng.randrange(1000),
                 rng.randrange(largest + 1)])
    return matrix


def tsplib_tour(cities, dimension=None):
    dimension = len(cities) if dimension is None else dimension
    return (f"NAME: t.tour\nTYPE: TOUR\nDIMENSION: {dimension}\n"
            "TOUR_SECTION\n" + "".join(f"{c + 1}\n" for c in cities)
            + "-1\nEOF\n")


class TourTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.dir = self.work.name
        self.addCleanup(self.work.cleanup)

    def path(self, name):
        return os.path.join(self.dir, name)

    def batch(self, args):
        done = run(BATCH, args + ["-o", self.dir], self.dir)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done

    def tour(self, args, stdin=None):
        return run(TOUR, args, self.dir, stdin)

    def test_lengths_match_an_independent_sum(self):
        self.batch(["-n", "50", "-s", "7"])
        matrix = matrix_of_txt(self.path("n50-s7.txt"))
        rng = random.Random(1)
        names = []
        for k in range(5):
            cities = list(range(50))
            rng.shuffle(cities)
            write(self.path(f"{k}.tour"), tsplib_tour(cities))
            write(self.path(f"{k}.list"),
                  "50\n" + "\n".join(map(str, cities)) + "\n")
            names += [(f"{k}.tour", cities), (f"{k}.list", cities)]
        done = self.tour(["n50-s7.txt"] + [name for name, _ in names])
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.decode().splitlines()
        self.assertRegex(lines[0], r"^n50-s7.txt: 50 cities, every tour at "
                                   r"least \d+ \(.+\)$")
        for line, (name, cities) in zip(lines[1:], names):
            self.assertTrue(line.startswith(
                f"{name}: valid, length {length_of(matrix, cities)}, "),
                line)

    def test_files_longer_than_the_readers_piece(self):
        # 700 cities are 1.6 MB of text: numbers fall across the reader's
        # 1 MiB pieces, and both ways of reading them meet.
        self.batch(["-n", "700", "-s", "11"])
        self.batch(["-n", "700", "-s", "11", "-f", "tsplib-upper"])
        matrix = matrix_of_txt(self.path("n700-s11.txt"))
        cities = list(range(700))
        random.Random(2).shuffle(cities)
        write(self.path("t.tour"), tsplib_tour(cities))
        for instance in ("n700-s11.txt", "n700-s11.tsp"):
            done = self.tour(["--bound-iterations", "0", instance, "t.tour"])
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertIn(f"t.tour: valid, length {length_of(matrix, cities)}, "
                          .encode(), done.stdout)

    def test_every_format_gives_the_same_answer(self):
        self.batch(["-n", "30", "-s", "3"])
        self.batch(["-n", "30", "-s", "3", "-f", "tsplib"])
        matrix = matrix_of_txt(self.path("n30-s3.txt"))
        n = len(matrix)
        write(self.path("upper.tsp"), tsplib(
            n, "UPPER_ROW", [row[i + 1:] for i, row in enumerate(matrix)]))
        write(self.path("upper-diag.tsp"), tsplib(
            n, "UPPER_DIAG_ROW", [row[i:] for i, row in enumerate(matrix)]))
        write(self.path("lower-diag.tsp"), tsplib(
            n, "LOWER_DIAG_ROW", [row[:i + 1] for i, row in enumerate(matrix)]))
        write(self.path("t.tour"), tsplib_tour(list(range(n))))
        answers = set()
        for instance in ["n30-s3.txt", "n30-s3.tsp", "upper.tsp",
                         "upper-diag.tsp", "lower-diag.tsp"]:
            done = self.tour(["--tsv", instance, "t.tour"])
            self.assertEqual(done.returncode, 0, done.stderr)
            header, row = done.stdout.decode().splitlines()
            self.assertEqual(header.split("\t"), COLUMNS)
            fields = dict(zip(COLUMNS, row.split("\t")))
            self.assertEqual(fields.pop("instance"), instance)
            # Only gerador-batch's names say the seed.
            self.assertEqual(fields.pop("seed"),
                             "3" if instance.startswith("n30-s3") else "")
            answers.add(tuple(fields.items()))
        self.assertEqual(len(answers), 1, answers)
        fields = dict(answers.pop())
        self.assertEqual(fields["length"],
                         str(length_of(matrix, list(range(n)))))

    def test_invalid_tours_are_named_with_their_first_fault(self):
        self.batch(["-n", "5", "-s", "1", "-f", "tsplib"])
        cases = [
            ("twice.tour", tsplib_tour([0, 1, 2, 2, 4]),
             "line 8: city 3 appears twice (first on line 7)"),
            ("missing.tour", tsplib_tour([0, 1, 2, 3], dimension=5),
             "city 5 is missing"),
            ("zero.tour", "TOUR_SECTION\n0\n1\n2\n3\n4\n-1\n",
             "line 2: city 0 is out of range: the cities are 1 to 5"),
            ("large.tour", "TOUR_SECTION\n1 2 3 4 99999999999999999999\n",
             "line 2: city 99999999999999999999 is out of range"),
            ("dimension.tour", tsplib_tour([0, 1, 2, 3], dimension=4),
             "line 3: DIMENSION 4 differs from the instance's 5 cities"),
            ("count.list", "3\n0 1 2\n",
             "line 1: the list has 3 cities, the instance 5"),
            ("closed-early.list", "0 1 2 0\n",
             "line 1: city 0 appears twice (first on line 1)"),
            ("after-closing.list", "0 1 2 3 4 0 1\n",
             "line 1: city 1 comes after the tour has returned to city 0"),
            ("bare-short.list", "1 2 3 0\n", "city 4 is missing"),
            ("list-range.list", "5\n0 1 2 3 5\n",
             "line 2: city 5 is out of range: the cities are 0 to 4"),
            ("word.tour", "TOUR_SECTION\n1 2 x 4 5\n",
             "line 2: 'x' is not a city"),
            ("type.tour", "TYPE: TSP\nTOUR_SECTION\n1 2 3 4 5\n",
             "line 1: TYPE TSP: not a tour"),
            ("no-section.tour", "NAME: t\nTYPE: TOUR\n",
             "the file ends before TOUR_SECTION"),
            ("empty.tour", "", "the file is empty"),
            ("negative.list", "-4\n0 1 2 3\n",
             "line 1: -4 is not a count of cities"),
            ("ended.list", "5\n0 1 -1 2 3 4\n",
             "line 2: -1 ends the list after 2 of its 5 cities"),
            ("line-one.list", "5 0 1 1 3 4\n",
             "line 1: city 1 appears twice (first on line 1)"),
            # Read in two, the long word was once city 0, and the list a
            # whole tour.
            ("long.list", "5\n" + "0" * 65536 + "1 2 3 4\n",
             "line 2: '" + "0" * 40 + "...' is too long for a city"),
            ("unknown-keyword.tour", "TOURS: 5\nTOUR_SECTION\n",
             "line 1: 'TOURS' is not a TSPLIB keyword"),
            ("keyword-twice.tour",
             "DIMENSION: 5\nDIMENSION: 5\nTOUR_SECTION\n",
             "line 2: DIMENSION is given again (first on line 1)"),
        ]
        for name, text, fault in cases:
            write(self.path(name), text)
        write(self.path("good.tour"),
              self.tour(["--optimal", "n5-s1.tsp"]).stdout)
        done = self.tour(["n5-s1.tsp", "good.tour", "absent.tour"]
                         + [name for name, _, _ in cases])
        self.assertEqual(done.returncode, 1)
        lines = done.stdout.decode().splitlines()
        self.assertRegex(lines[1], r"^good.tour: valid, length \d+, optimal$")
        self.assertEqual(lines[2], "absent.tour: invalid: cannot open it: "
                                   "No such file or directory")
        for line, (name, _, fault) in zip(lines[3:], cases):
            self.assertTrue(line.startswith(f"{name}: invalid: {fault}"),
                            (line, fault))
        self.assertEqual(len(lines), 3 + len(cases))

    def test_tours_as_lists_bare_counted_or_closed(self):
        # A list is told by its first number: the count n, which is never
        # a city, or the first city; either form may close on its first.
        self.batch(["-n", "5", "-s", "1"])
        matrix = matrix_of_txt(self.path("n5-s1.txt"))
        order = [3, 0, 4, 1, 2]
        length = length_of(matrix, order)
        cities = " ".join(map(str, order))
        forms = {
            "counted.list": f"5 {cities}\n",
            "counted-closed.list": f"5\n{cities} 3\n-1\n",
            "bare.list": f"{cities}\n",
            "bare-closed.list": f"{cities} 3\n",
            "bare-ended.list": f"{cities}\nEOF\n",
            "tsplib-closed.tour": tsplib_tour(order + [3], dimension=5),
        }
        for name, text in forms.items():
            write(self.path(name), text)
        done = self.tour(["n5-s1.txt"] + list(forms))
        self.assertEqual(done.returncode, 0, done.stdout)
        lines = done.stdout.decode().splitlines()[1:]
        for line, name in zip(lines, forms):
            self.assertRegex(line, f"^{name}: valid, length {length}[,$]")
        self.assertEqual(len(lines), len(forms))

    def test_files_from_standard_input(self):
        self.batch(["-n", "6", "-s", "2"])
        instance = read(self.path("n6-s2.txt"))
        tour = b"6\n5 4 3 2 1 0\n"
        write(self.path("t.list"), tour)
        by_file = self.tour(["n6-s2.txt", "t.list"])
        by_instance = self.tour(["-", "t.list"], stdin=instance)
        by_tour = self.tour(["n6-s2.txt", "-"], stdin=tour)
        self.assertEqual(by_file.returncode, 0, by_file.stderr)
        self.assertEqual(by_instance.stdout.split(b":", 1)[1],
                         by_file.stdout.split(b":", 1)[1])
        self.assertEqual(by_tour.stdout.splitlines()[1].split(b":", 1)[1],
                         by_file.stdout.splitlines()[1].split(b":", 1)[1])
        one = self.tour(["-"], stdin=b"1 0 ")
        self.assertEqual(one.stdout, b"-: 1 city, every tour at least 0 "
                                     b"(the only tour there is)\n")
        none = self.tour(["-"], stdin=b"0 ")
        self.assertEqual(none.stdout, b"-: 0 cities, every tour at least 0 "
                                      b"(the only tour there is)\n")
        # The last number ends the file: no line break after it.
        two = self.tour(["-"], stdin=tsplib(2, "FULL_MATRIX", [[0, 5], [5, 0]])
                        .replace("\nEOF\n", "").encode())
        self.assertEqual(two.stdout, b"-: 2 cities, every tour at least 10 "
                                     b"(the only tour there is)\n")
        twice = self.tour(["-", "-"], stdin=instance)
        self.assertEqual(twice.returncode, 2)

    def test_instances_refused_by_name(self):
        symmetric = [[0, 5, 6], [5, 0, 7], [6, 7, 0]]
        far_fault = [[0] * 150 for _ in range(150)]
        far_fault[140][100] = 1
        lopsided = [[0, 5, 6], [5, 0, 7], [6, 8, 0]]
        cases = [
            (tsplib(3, "FULL_MATRIX", lopsided),
             "line 9: the matrix is not symmetric: row 3 column 2 holds 8, "
             "row 2 column 3 holds 7"),
            ("3\n0 5 6\n4 0 7\n6 7 0\n",
             "line 3: the matrix is not symmetric: row 1 column 0 holds 4, "
             "row 0 column 1 holds 5"),
            (tsplib(3, "LOWER_ROW", symmetric),
             "line 5: EDGE_WEIGHT_FORMAT LOWER_ROW is not read"),
            ("NAME: x\nTYPE: TSP\nDIMENSION: 3\nEDGE_WEIGHT_TYPE: EUC_3D\n"
             "NODE_COORD_SECTION\n1 0 0 0\n2 1 1 1\n3 2 2 2\nEOF\n",
             "line 4: EDGE_WEIGHT_TYPE EUC_3D is not read: EXPLICIT, EUC_2D, "
             "CEIL_2D, ATT and GEO are"),
            ("TYPE: ATSP\n", "line 1: TYPE ATSP: only symmetric instances"),
            (tsplib(3, "FULL_MATRIX", symmetric).replace("DIMENSION: 3",
                                                          "DIMENSION: 0"),
             "line 3: DIMENSION 0: an instance needs a city"),
            (tsplib(3, "FULL_MATRIX", symmetric).replace(
                "DIMENSION: 3", "DIMENSION: 99999999999"),
             "line 3: DIMENSION 99999999999 is not a count of cities"),
            (tsplib(3, "FULL_MATRIX", [[0, 5, -6], [5, 0, 7], [-6, 7, 0]]),
             "line 7: the distance -6 is out of range"),
            (tsplib(3, "FULL_MATRIX", [[0, 5, 10**20], [5, 0, 7],
                                       [10**20, 7, 0]]),
             "line 7: 100000000000000000000 is too large for a distance"),
            (tsplib(3, "FULL_MATRIX", symmetric)[:-12],
             "the file ends after 5 of the matrix's 9 numbers"),
            # A DIMENSION that the file does not fill takes no memory.
            ("TYPE: TSP\nDIMENSION: 100000\nEDGE_WEIGHT_TYPE: EXPLICIT\n"
             "EDGE_WEIGHT_FORMAT: LOWER_DIAG_ROW\nEDGE_WEIGHT_SECTION\n0\n5 0\n",
             "the file ends after 3 of the matrix's 5000050000 numbers"),
            ("3\n0 5 6\n5 0 7\n6 7 0\n8\n",
             "line 5: '8' follows the whole matrix"),
            ("", "the file is empty"),
            ("-1 \n", "line 1: the count -1 is not a count of cities"),
            ("3\n0 5 6\n5 0\n",
             "the file ends after 5 of the matrix's 9 numbers"),
            # 2^32 + 45, which a 32-bit sum would take for 45.
            ("3\n0 5 4294967341\n5 0 7\n4294967341 7 0\n",
             "line 2: the distance 4294967341 is out of range"),
            ("3\n0 5 1000000000000000000\n5 0 7\n1000000000000000000 7 0\n",
             "line 2: 1000000000000000000 is too large for a distance"),
            (tsplib(3, "FULL_MATRIX", symmetric).replace("EOF", "FOO"),
             "line 10: 'FOO' follows the whole matrix"),
            (tsplib(3, "FULL_MATRIX", symmetric).replace(
                "DIMENSION: 3\n", "DIMENSION: 3\nDIMENSION: 4\n"),
             "line 4: DIMENSION is given again (first on line 3)"),
            # What a reader could only guess at: a misspelt keyword, a
            # missing type, a number on a section's line, a sign, a city
            # away from itself, in every layout that writes the diagonal.
            (tsplib(3, "FULL_MATRIX", symmetric).replace("NAME", "NAMEE"),
             "line 1: 'NAMEE' is not a TSPLIB keyword"),
            (tsplib(3, "FULL_MATRIX", symmetric).replace("TYPE: TSP\n", ""),
             "line 5: EDGE_WEIGHT_SECTION comes without TYPE: TSP"),
            (tsplib(3, "FULL_MATRIX", symmetric).replace(
                "SECTION\n0 5 6\n", "SECTION: 0 5 6\n"),
             "line 6: '0 5 6' follows EDGE_WEIGHT_SECTION on its line, where "
             "its data start on the next"),
            ("3\n0 +5 6\n5 0 7\n6 7 0\n", "line 2: '+5' is not a distance"),
            ("3\n0 -0 6\n-0 0 7\n6 7 0\n", "line 2: '-0' is not a distance"),
            ("3\n0 5 6\n5 0 7\n6 7 3\n",
             "line 4: the distance from city 2 to itself is 3, not 0"),
            (tsplib(3, "FULL_MATRIX", [[0, 5, 6], [5, 9, 7], [6, 7, 0]]),
             "line 8: the distance from city 2 to itself is 9, not 0"),
            (tsplib(3, "UPPER_DIAG_ROW", [[0, 5, 6], [1, 7], [0]]),
             "line 8: the distance from city 2 to itself is 1, not 0"),
            (tsplib(3, "LOWER_DIAG_ROW", [[0], [5, 0], [6, 7, 2]]),
             "line 9: the distance from city 3 to itself is 2, not 0"),
            (npy("(2, 2)", [0, 1, 1, 5]),
             "the distance from city 1 to itself is 5, not 0"),
            # Read in two, the long word was once a distance of 0, and the
            # file a whole instance.
            ("3 " + "0" * 65536 + "5 6 5 0 7 6 7 0 ",
             "line 1: '" + "0" * 40 + "...' is too long for a distance"),
            # Once read as the count 0, and the matrix as what followed it.
            ("0" * 65537 + "3 0 5 6 5 0 7 6 7 0 ",
             "line 1: '" + "0" * 40 + "...' is too long for a count of "
             "cities"),
            ("3\n0 5 " + "\0" * 1000 + "\n",
             "line 2: '" + "\\x00" * 40 + "...' is not a distance\n"),
            ("3\n0 5 caf\xe9\n", "line 2: 'caf\\xe9' is not a distance\n"),
            # Past the first band of rows that are compared at once, the
            # fault is still named on its own line.
            (tsplib(150, "FULL_MATRIX", far_fault),
             "line 147: the matrix is not symmetric: row 141 column 101 "
             "holds 1, row 101 column 141 holds 0"),
            ("150 " + " ".join(str(v) for row in far_fault for v in row),
             "line 1: the matrix is not symmetric: row 140 column 100 "
             "holds 1, row 100 column 140 holds 0"),
            # A count that a regular file cannot hold takes no memory.
            ("TYPE: TSP\nDIMENSION: 300000\nEDGE_WEIGHT_TYPE: EXPLICIT\n"
             "EDGE_WEIGHT_FORMAT: FULL_MATRIX\nEDGE_WEIGHT_SECTION\n0 1 2\n",
             "the file ends after 3 of the matrix's 90000000000 numbers"),
            (npy("(100000, 100000)", [0, 1, 1, 0]),
             "the .npy file holds 16 bytes of its array, whose shape "
             "(100000, 100000) needs 40000000000"),
            (npy("(2, 3)", [0] * 6), "the .npy array has the shape (2, 3), "
                                      "not (n, n)"),
            (npy("(3,)", [0] * 3), "the .npy array has the shape (3,), "),
            (npy("(2, 2)", [0, 1, 1, 0], "<f8"),
             "the .npy array holds '<f8', not integers of a known size"),
            (npy("(2, 2)", [0, -1, -1, 0], "<i8"),
             "row 0 column 1: the distance -1 is out of range"),
            (npy("(2, 2)", [0, 2**31, 2**31, 0], "<i8"),
             "row 0 column 1: the distance 2147483648 is out of range"),
            (npy("(2, 2)", [0, 1, 2, 0]),
             "the matrix is not symmetric: row 1 column 0 holds 2, row 0 "
             "column 1 holds 1"),
            (npy(None, [], header="{'descr': '<i4'}"),
             "the .npy header does not give 'fortran_order'"),
        ]
        for k, (text, fault) in enumerate(cases):
            write(self.path(f"{k}.tsp"),
                  text.encode("latin-1") if isinstance(text, str) else text)
            done = self.tour([f"{k}.tsp"])
            self.assertEqual(done.returncode, 1, (text[:80], done.stdout))
            self.assertTrue(done.stderr.decode().startswith(
                f"gerador-tour: {k}.tsp: {fault}"), (done.stderr[:300], fault))
        write(self.path("no-eof.tsp"), tsplib(3, "FULL_MATRIX", symmetric)[:-4])
        done = self.tour(["no-eof.tsp"])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(b"every tour at least 18", done.stdout)

    def test_files_as_other_tools_write_them_are_read(self):
        # Each instance with a tour, and that tour's length.
        wide = [[0, 256, 2147483647], [256, 0, 1], [2147483647, 1, 0]]
        symmetric = [[0, 5, 6], [5, 0, 7], [6, 7, 0]]
        cases = [
            ("3\r\n0 5 6\r\n5 0 7\r\n6 7 0\r\n", "3\r\n0 1 2\r\n", 18),
            (tsplib(3, "FULL_MATRIX", symmetric).replace("\n", "\r\n"),
             tsplib_tour([0, 1, 2]).replace("\n", "\r\n"), 18),
            (tsplib(3, "FULL_MATRIX", wide), "3\n0 1 2\n", 2147483904),
            ("3\n0 256 6\n256 0 7\n6 7 0\n", "3 2 1 0\n", 269),
            (tsplib(3, "FULL_MATRIX", symmetric).lower(),
             tsplib_tour([2, 0, 1]).lower(), 18),
            ("3\n0 5 6\n5 0 7\n6 7 0\n", "3\n0 1 2\n-1\n", 18),
            (tsplib(3, "UPPER_ROW", [[5, 6], [7], []]),
             "TYPE: TOUR\nTOUR_SECTION\n1 3 2\nEOF\n", 18),
        ]
        for k, (instance, tour, length) in enumerate(cases):
            with self.subTest(instance=instance, tour=tour):
                write(self.path("i"), instance)
                write(self.path("t"), tour)
                done = self.tour(["i", "t"])
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                self.assertIn(f"t: valid, length {length},".encode(),
                              done.stdout)

    def test_numbers_however_spaced_read_as_written(self):
        # The common short numbers are read sixteen bytes at a time: every
        # length of number, runs of blanks, tabs, line breaks and leading
        # zeros, wherever they fall in those bytes, must read the same.
        rng = random.Random(32)
        n = 120
        cities = list(range(n))
        rng.shuffle(cities)
        write(self.path("t.tour"), tsplib_tour(cities))
        for trial in range(6):
            matrix = random_symmetric(n, rng, 2**31 - 1 if trial % 2 else 999)
            parts = [str(n)]
            for value in (v for row in matrix for v in row):
                parts.append(rng.choice(["", "", "", "0", "00"]) + str(value))
                parts.append(rng.choice([" ", " ", " ", "  ", "\t", "\n",
                                         " \r\n", "   "]))
            write(self.path("i.txt"), " ".join(parts[:1]) + " " +
                  "".join(parts[1:]))
            write(self.path("i.npy"), npy(f"({n}, {n})",
                                          [v for row in matrix for v in row],
                                          rng.choice(["<i4", "<i8"])))
            for name in ("i.txt", "i.npy"):
                with self.subTest(trial=trial, name=name):
                    done = self.tour(["--bound-iterations", "0", name,
                                      "t.tour"])
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertIn(f"t.tour: valid, length "
                                  f"{length_of(matrix, cities)},".encode(),
                                  done.stdout)

    def test_unreadable_inputs_name_their_cause(self):
        os.mkdir(self.path("folder"))
        self.batch(["-n", "3", "-s", "1"])
        done = self.tour(["n3-s1.txt", "folder"])
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"folder: invalid: cannot read it: Is a directory\n",
                      done.stdout)
        done = self.tour(["folder"])
        self.assertEqual((done.returncode, done.stderr), (
            1, b"gerador-tour: folder: no instance in it\n"))
        done = subprocess.run([TOUR, "-"], cwd=self.dir, capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=CHILD_TIMEOUT,
                              preexec_fn=lambda: os.close(0))
        self.assertEqual((done.returncode, done.stderr), (
            1, b"gerador-tour: -: cannot read it: standard input is closed\n"))

    def test_mutated_files_never_crash_it(self):
        self.batch(["-n", "20", "-s", "9", "-f", "tsplib-upper"])
        self.batch(["-n", "20", "-s", "9"])
        rng = random.Random(20261216)
        sources = [read(self.path("n20-s9.tsp")), read(self.path("n20-s9.txt")),
                   tsplib_tour(list(range(20))).encode()]
        pieces = [b"-", b"0", b"99999999999999999999999", b"-1", b"EOF",
                  b"DIMENSION: 2147483647\n", b"\n", b":", b"\xff", b" "]
        for trial in range(300):
            text = bytearray(rng.choice(sources))
            for _ in range(rng.randint(1, 4)):
                at = rng.randrange(len(text) + 1)
                kind = rng.randrange(3)
                if kind == 0:
                    del text[at:]
                elif kind == 1:
                    text[at:at] = rng.choice(pieces)
                else:
                    del text[at:at + rng.randint(1, 8)]
            write(self.path("m"), bytes(text))
            for args in (["--bound-iterations", "20", "m"],
                         ["--bound-iterations", "20", "n20-s9.tsp", "m"],
                         ["--optimal", "m"]):
                done = self.tour(args)
                self.assertIn(done.returncode, (0, 1, 3),
                              (trial, args, bytes(text), done.stderr))
                if done.returncode == 1:
                    self.assertLessEqual(
                        done.stderr.count(b"\n") + done.stdout.count(
                            b"invalid"), 2, done.stderr)

    @unittest.skipIf(os.environ.get("GERADOR_SANITIZED") == "1",
                     "the sanitizers take no address-space limit")
    def test_a_count_the_file_does_not_fill_takes_no_memory(self):
        # A billion cities and three numbers, in every layout: refused with
        # the true cause under a limit far below the count's matrix, or
        # even one of its rows, where a row taken at once would fail as
        # "not enough memory".
        n = 1000000007
        header = ("NAME: h\nTYPE: TSP\nDIMENSION: {}\nEDGE_WEIGHT_TYPE: "
                  "EXPLICIT\nEDGE_WEIGHT_FORMAT: {}\nEDGE_WEIGHT_SECTION\n")
        cases = [("c.txt", f"{n} 0 1 2 ", n * n)] + [
            (f"{layout}.tsp", header.format(n, layout) + "0 1 2\n", numbers)
            for layout, numbers in (("FULL_MATRIX", n * n),
                                    ("UPPER_ROW", n * (n - 1) // 2),
                                    ("LOWER_DIAG_ROW", n * (n + 1) // 2))]
        limit = 64 << 20
        for name, text, numbers in cases:
            with self.subTest(name=name):
                write(self.path(name), text)
                for args in ([name], ["--optimal", name]):
                    done = subprocess.run(
                        [TOUR] + args, cwd=self.dir, capture_output=True,
                        stdin=subprocess.DEVNULL, timeout=CHILD_TIMEOUT,
                        preexec_fn=lambda: resource.setrlimit(
                            resource.RLIMIT_AS, (limit, limit)))
                    self.assertEqual(done.returncode, 1, done.stderr)
                    self.assertTrue(done.stderr.endswith(
                        f"the file ends after 3 of the matrix's {numbers} "
                        f"numbers\n".encode()), done.stderr)

    def test_input_that_never_ends_is_refused(self):
        # A word is read no further than the longest a number can be, so a
        # device of endless NUL bytes, as instance or tour, ends the reading
        # with its refusal; the run's timeout kills a reader that hangs.
        if not make_endless_device(self.path("zero")):
            self.skipTest("mknod needs root")
        self.batch(["-n", "5", "-s", "1"])
        for args, said in ((["zero"], b"is too long for a count of cities"),
                           (["n5-s1.txt", "zero"], b"is too long for a city"),
                           (["--optimal", "zero"], b"is too long for a count")):
            with self.subTest(args=args):
                done = self.tour(args)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn(said, done.stdout + done.stderr)

    @unittest.skipIf(os.environ.get("GERADOR_SANITIZED") == "1",
                     "the sanitizers take no address-space limit")
    def test_search_takes_no_memory_of_the_size_of_the_matrix(self):
        # Every pair at one distance: were the cycle search to hold the
        # pairs at the least distance, they would be the whole matrix,
        # 36 MB at 3000 cities, past a limit the instance fits in. It holds
        # them only while they are few a city, so any tour is proven here.
        # The limit leaves room for the program and its libraries (Clp's
        # and LAPACK's among them, some 18 MB), not for those pairs.
        n = 3000
        row = " ".join(["7"] * n)
        write(self.path("flat.txt"), f"{n}\n" + "\n".join(
            row[:2 * i] + "0" + row[2 * i + 1:] for i in range(n)) + "\n")
        limit = 48 << 20
        done = subprocess.run(
            [TOUR, "--optimal", "flat.txt", "-o", "flat.tour"], cwd=self.dir,
            capture_output=True, stdin=subprocess.DEVNULL,
            preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS,
                                                  (limit, limit)))
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertRegex(done.stdout.decode(), "^flat.tour: optimal tour, "
                         "length 21000: every distance is at least 7 and "
                         "every step of this tour is 7; effort \\d+ of 40000\n$")

    def test_optimal_tours_agree_with_the_readmes_table(self):
        self.batch(["-n", "1000", "-s", "1000-1019", "-f", "tsplib-upper"])
        for seed in range(1000, 1020):
            instance = f"n1000-s{seed}.tsp"
            done = self.tour(["--optimal", "--time-limit", "600", instance,
                              "-o", f"{seed}.tour"])
            self.assertEqual(done.returncode, 0, done.stderr)
            optimum = ABOVE_AT_1000.get(seed, 45000)
            tour = read(self.path(f"{seed}.tour")).decode().splitlines()
            # Named as the file it is in, as TSPLIB's own tours are.
            self.assertEqual(tour[0], f"NAME: {seed}.tour")
            self.assertTrue(tour[2].startswith(
                f"COMMENT: optimal tour, length {optimum}: "), tour[2])
            if seed not in ABOVE_AT_1000:
                self.assertRegex(
                    done.stdout.decode(),
                    f"^{seed}.tour: optimal tour, length 45000: every distance "
                    "is at least 45 and every step of this tour is 45; "
                    "effort \\d+ of 40000\n$")
            else:
                # The bound of each city's two cheapest pairs, met by a
                # tour among the cheapest pairs, before any Held-Karp.
                self.assertRegex(
                    done.stdout.decode(),
                    f"^{seed}.tour: optimal tour, length {optimum}: each "
                    f"city's two cheapest pairs.* make every tour at least "
                    f"{optimum} long; effort (\\d+) of 40000\n$")
                effort = int(re.search(r"effort (\d+)", done.stdout.decode())
                             .group(1))
                self.assertLess(effort, 200, done.stdout)
            check = self.tour([instance, f"{seed}.tour"])
            self.assertEqual(check.returncode, 0, check.stderr)
            self.assertTrue(check.stdout.decode().endswith(
                f"valid, length {optimum}, optimal\n"), check.stdout)

    def test_optimal_answers_are_the_same_at_any_load_and_with_any_jobs(self):
        # A full effort, where most are proven, and a small one, where some
        # are left undecided: the same files, the same messages and the
        # same status, alone with -j 1, and with -j 2 beside two busy loops.
        def batch(folder, jobs, effort):
            return run(BATCH, ["-n", "60,200,700", "-s", "1000,1017", "-f",
                               "tsplib-upper", "--optimal", "-j", jobs,
                               "-o", folder] + effort, self.dir)

        def files(folder):
            return {name: read(os.path.join(self.dir, folder, name))
                    for name in os.listdir(self.path(folder))}

        for effort in ([], ["--effort", "20"]):
            alone = batch("alone", "1", effort)
            busy = [subprocess.Popen([sys.executable, "-c", "while True: pass"])
                    for _ in range(2)]
            try:
                loaded = batch("loaded", "2", effort)
                one = self.tour(["--optimal", "alone/n700-s1017.tsp"] +
                                effort)
                # Proven by the LP: its solver's iterations are counted too.
                plane = self.tour(["--optimal", CH150] + effort)
            finally:
                for loop in busy:
                    loop.kill()
                    loop.wait()
            quiet = self.tour(["--optimal", "alone/n700-s1017.tsp"] + effort)
            self.assertEqual((loaded.returncode, loaded.stderr.replace(
                b"loaded/", b"alone/")), (alone.returncode, alone.stderr))
            self.assertEqual(files("loaded"), files("alone"))
            self.assertEqual((one.returncode, one.stdout, one.stderr),
                             (quiet.returncode, quiet.stdout, quiet.stderr))
            calm = self.tour(["--optimal", CH150] + effort)
            self.assertEqual((plane.returncode, plane.stdout, plane.stderr),
                             (calm.returncode, calm.stdout, calm.stderr))
            if not effort:
                self.assertIn(b"the LP with ", calm.stdout)
            tours = [name for name in files("alone") if name.endswith(".tour")]
            if effort:
                self.assertEqual(alone.returncode, 3, alone.stderr)
                self.assertIn(b"undecided within the effort 20", alone.stderr)
                self.assertLess(len(tours), 6)
            else:
                self.assertEqual(alone.returncode, 0, alone.stderr)
                self.assertEqual(len(tours), 6)
            for folder in ("alone", "loaded"):
                subprocess.run(["rm", "-r", self.path(folder)], check=True)

    def test_published_optima_of_coordinate_instances(self):
        # Small instances of TSPLIB, given by coordinates of each kind read,
        # and their published optima.
        data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
        for name, optimum in (("eil51", 426), ("berlin52", 7542),
                              ("att48", 10628), ("gr96", 55209),
                              ("ch150", 6528)):
            instance = os.path.join(data, f"{name}.tsp")
            done = self.tour(["--optimal", instance, "-o", f"{name}.tour"])
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertIn(f"optimal tour, length {optimum}: ".encode(),
                          done.stdout)
            # Measured apart by the checker: the tour is the optimum long,
            # and the checker says it is optimal, by the same search (it
            # once said "3 above the bound 423" of eil51's).
            check = self.tour([instance, f"{name}.tour"])
            self.assertIn(f"{name}.tour: valid, length {optimum}, optimal\n"
                          .encode(), check.stdout)

    def test_the_lp_closes_what_1_trees_leave_open(self):
        # 100 cities in two groups, 45 across and 90 within: 74 pairs a city
        # can still be in a shorter tour, where branch and bound on 1-trees
        # stays undecided within 3000 (it was once not tried at all, "more
        # than 64", whatever the effort); the LP proves it within that.
        n = 100
        rows = [[0 if i == j else (45 if (i < 40) != (j < 40) else 90)
                 + (i * 7 + j * 7) % 3 for j in range(n)] for i in range(n)]
        write(self.path("groups.txt"), f"{n} " + " ".join(
            str(v) for row in rows for v in row) + " ")
        done = self.tour(["--optimal", "--effort", "3000", "groups.txt"])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertRegex(done.stdout.decode(),
                         r"\nCOMMENT: optimal tour, length \d+: the LP with "
                         r"\d+ subtour and \d+ blossom cuts, \d+ branch nodes?; "
                         r"effort \d+ of 3000\n")

    def test_an_instance_of_no_city_has_no_optimal_tour(self):
        # As the Python package refuses it: no tour, no file, status 1;
        # gerador-batch refuses to be asked for one.
        write(self.path("zero.txt"), "0 ")
        done = self.tour(["--optimal", "zero.txt", "-o", "zero.tour"])
        self.assertEqual((done.returncode, done.stderr), (1, (
            b"gerador-tour: zero.txt: 0 cities: there is no tour to find\n")))
        self.assertFalse(os.path.exists(self.path("zero.tour")))
        done = run(BATCH, ["-n", "5,0", "-s", "1", "--optimal", "-o", "z"],
                   self.dir)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn(b"-n 0: an instance of 0 cities has no tour for "
                      b"--optimal to find", done.stderr)
        self.assertFalse(os.path.exists(self.path("z")))

    def test_a_replaced_tour_keeps_its_mode_and_a_long_name_is_written(self):
        # A 0600 file was left 0644; a name of 250 bytes failed with "File
        # name too long", its temporary NAME.tmp-PID being past 255.
        self.batch(["-n", "6", "-s", "2"])
        kept = self.path("kept.tour")
        write(kept, "old")
        os.chmod(kept, 0o600)
        if os.geteuid() == 0:
            os.chown(kept, 4321, 4321)
        long_name = "t" * 245 + ".tour"
        for name in ("kept.tour", long_name):
            done = self.tour(["--optimal", "n6-s2.txt", "-o", name])
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertTrue(read(self.path(name)).startswith(b"NAME: "))
        state = os.stat(kept)
        self.assertEqual(state.st_mode & 0o777, 0o600)
        if os.geteuid() == 0:
            self.assertEqual((state.st_uid, state.st_gid), (4321, 4321))
        self.assertEqual(sorted(os.listdir(self.dir)),
                         sorted(["kept.tour", long_name, "n6-s2.txt"]))

    def test_an_optimal_tour_of_standard_input_is_named_so(self):
        self.batch(["-n", "20", "-s", "3", "-f", "tsplib"])
        done = self.tour(["--optimal", "-"],
                         stdin=read(self.path("n20-s3.tsp")))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(done.stdout.startswith(b"NAME: stdin.opt.tour\n"),
                        done.stdout)

    def test_optimal_tours_of_small_instances(self):
        # 5 cities: every tour compared; 20 cities, seed 1000: a Held-Karp
        # 1-tree that is a tour.
        self.batch(["-n", "5,20", "-s", "1000", "-f", "tsplib"])
        for n in (5, 20):
            done = self.tour(["--optimal", f"n{n}-s1000.tsp"])
            self.assertEqual(done.returncode, 0, done.stderr)
            write(self.path("t.tour"), done.stdout)
            check = self.tour([f"n{n}-s1000.tsp", "t.tour"])
            self.assertTrue(check.stdout.decode().endswith(", optimal\n"),
                            check.stdout)

    def test_undecided_and_usage_statuses(self):
        # No time to search: status 3, nothing written, and how far it came.
        self.batch(["-n", "300", "-s", "1", "-f", "tsplib-upper"])
        done = self.tour(["--optimal", "--time-limit", "0.000001",
                          "n300-s1.tsp", "-o", "t.tour"])
        self.assertEqual(done.returncode, 3, done.stderr)
        self.assertRegex(done.stderr.decode(),
                         r"^gerador-tour: n300-s1.tsp: undecided after the "
                         r"time limit of 1e-06 s: "
                         r"the shortest tour found is \d+ long, \d+ above "
                         r"the bound \d+ \(\d+\.\d+%\)\n$")
        self.assertFalse(os.path.exists(self.path("t.tour")))
        # A starting tour is where the search starts: given the optimum,
        # the search with no time still has it.
        done = self.tour(["--optimal", "n300-s1.tsp", "-o", "t.tour"])
        self.assertEqual(done.returncode, 0, done.stderr)
        optimum = re.search(rb"length (\d+)", done.stdout).group(1)
        done = self.tour(["--optimal", "--time-limit", "0.000001",
                          "n300-s1.tsp", "t.tour"])
        self.assertEqual(done.returncode, 3, done.stderr)
        self.assertIn(b"the shortest tour found is " + optimum + b" long",
                      done.stderr)
        write(self.path("bad.tour"), "3\n0 1 2\n")
        done = self.tour(["--optimal", "n300-s1.tsp", "bad.tour"])
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertTrue(done.stderr.startswith(b"gerador-tour: bad.tour: "
                                               b"invalid: "), done.stderr)
        # The batch names each instance it leaves undecided, writes it no
        # tour, and ends with status 3.
        done = run(BATCH, ["-n", "300", "-s", "1,2", "--optimal",
                           "--effort", "1", "-o", "b"], self.dir)
        self.assertEqual(done.returncode, 3, done.stderr)
        lines = done.stderr.decode().splitlines()
        self.assertEqual(len(lines), 2, lines)
        for line, seed in zip(lines, (1, 2)):
            self.assertRegex(line, rf"^gerador-batch: b/n300-s{seed}.txt: "
                             r"undecided within the effort 1: the shortest tour "
                             r"found is \d+ long, \d+ above the bound \d+ "
                             r"\(\d+\.\d+%\); no tour written$")
        self.assertEqual(sorted(os.listdir(self.path("b"))),
                         ["n300-s1.txt", "n300-s2.txt"])
        for option in (["--time-limit", "5"], ["--effort", "5"]):
            done = run(BATCH, ["-n", "300", "-s", "1"] + option, self.dir)
            self.assertEqual(done.returncode, 2, done.stderr)
            self.assertIn(f"{option[0]} is for --optimal".encode(),
                          done.stderr)
        # Pairs at 45 that form an unbalanced complete bipartite graph, 8
        # cities against 10, the rest at 90: no tour is 45·n, and the
        # shortest crosses 16 times and takes two pairs at 90.
        n = 18
        rows = [[0 if i == j else 45 if (i < 8) != (j < 8) else 90
                 for j in range(n)] for i in range(n)]
        write(self.path("bipartite.tsp"), tsplib(n, "FULL_MATRIX", rows))
        done = self.tour(["--optimal", "bipartite.tsp", "-o", "b.tour"])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(b"b.tour: optimal tour, length 900: ", done.stdout)
        for args in ([], ["--optimal", "x", "y", "z"], ["x", "-o", "y"],
                     ["--optimal", "--time-limit", "0", "i"],
                     ["--optimal", "--time-limit", "1e3", "i"],
                     ["--optimal", "--effort", "0", "i"],
                     ["--optimal", "--effort", "1.5", "i"],
                     ["--effort", "4611686018428", "i"],
                     ["--bound-iterations", "x", "i"], ["--nope", "i"],
                     ["--optimal", "--tsv", "i"]):
            done = self.tour(args)
            self.assertEqual(done.returncode, 2, args)
            self.assertTrue(done.stderr.startswith(b"gerador-tour: "))
            self.assertIn(b"usage: gerador-tour", done.stderr)
        # A file whose name starts with a dash, after "--": once it could
        # only be reached as ./-x.tsp.
        shutil.copy(self.path("bipartite.tsp"), self.path("-x.tsp"))
        shutil.copy(self.path("b.tour"), self.path("--tsv"))
        done = self.tour(["--", "-x.tsp", "--tsv"])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(b"--tsv: valid, length 900", done.stdout)
        self.assertTrue(done.stdout.startswith(b"-x.tsp: 18 cities"))

    def test_one_version_for_both_programs(self):
        tour = self.tour(["--version"])
        batch = run(BATCH, ["--version"], self.dir)
        self.assertEqual(tour.returncode, 0)
        self.assertRegex(tour.stdout.decode(), r"^gerador-tour \d+\.\d+\.\d+\n$")
        self.assertEqual(batch.stdout.split()[1], tour.stdout.split()[1])


def percent_as_written(gap, bound):
    """Two decimals, or as many more as a gap above 0 needs."""
    value = 100 * gap / bound
    for decimals in range(2, 13):
        text = f"{value:.{decimals}f}"
        if value <= 0 or text.strip("0.") != "":
            return text
    return text


class StudyFolderTest(unittest.TestCase):
    """A study's folder: instances in three formats, tours of every kind,
    and files that are neither; the rows and the summary are counted here
    again from the matrices."""

    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.addCleanup(self.work.cleanup)
        self.dir = self.work.name
        self.study = os.path.join(self.dir, "study")
        reference = os.path.join(self.dir, "reference")
        for folder, form in ((self.study, ["-f", "tsplib-upper",
                                           "--optimal"]),
                             (reference, [])):
            for counts, seeds, extra in (("6,9", "1,2", form),
                                         ("7", "3", ["-f", "npy"]),
                                         ("7", "4", [])):
                done = run(BATCH, ["-n", counts, "-s", seeds, "-o", folder]
                           + (extra if folder == self.study else []),
                           self.dir)
                self.assertEqual(done.returncode, 0, done.stderr)
        self.matrices = {}
        for name in os.listdir(reference):
            stem = name.split(".")[0]
            self.matrices[stem] = matrix_of_txt(os.path.join(reference, name))
        # An instance by hand, its seed in its comment alone.
        hand = self.matrices["n7-s4"]
        write(os.path.join(self.study, "hand.tsp"),
              tsplib(7, "FULL_MATRIX", hand).replace(
                  "TYPE: TSP", "TYPE: TSP\nCOMMENT: seed 77"))
        self.matrices["hand"] = hand
        rng = random.Random(5)
        self.tours = {}  # name: (stem, cities or None for invalid)
        forms = [lambda c: " ".join(map(str, c)) + "\n",
                 lambda c: f"{len(c)}\n" + " ".join(map(str, c)) + "\n",
                 lambda c: " ".join(map(str, c + c[:1])) + "\n",
                 lambda c: tsplib_tour(c)]
        for k, stem in enumerate(["n6-s1", "n6-s2", "n9-s1", "n7-s3",
                                  "hand"]):
            n = len(self.matrices[stem])
            cities = rng.sample(range(n), n)
            self.tours[f"{stem}.lk.tour"] = (stem, cities)
            write(os.path.join(self.study, f"{stem}.lk.tour"),
                  forms[k % len(forms)](cities))
        write(os.path.join(self.study, "n9-s1.bad.tour"), "0 1 2 2\n")
        self.tours["n9-s1.bad.tour"] = ("n9-s1", None)
        for name in os.listdir(self.study):
            if name.endswith(".opt.tour"):
                cities = [int(t) - 1 for t in read(
                    os.path.join(self.study, name)).split(
                        b"TOUR_SECTION")[1].split()[:-2]]
                self.tours[name] = (name.split(".")[0], cities)
        write(os.path.join(self.study, "notes.md"), "# my study\n")
        write(os.path.join(self.study, "stray.tour"), "0 1\n")

    def rows_expected(self):
        """The rows, by n, seed and tour name, from the matrices."""
        extension = {"n7-s3": "npy", "n7-s4": "txt", "hand": "tsp"}
        rows = []
        for stem, matrix in self.matrices.items():
            n = len(matrix)
            bound = shortest_by_subsets(matrix)
            seed = "77" if stem == "hand" else stem.split("-s")[1]
            instance = f"study/{stem}.{extension.get(stem, 'tsp')}"
            tours = sorted((name, cities) for name, (owner, cities)
                           in self.tours.items() if owner == stem)
            for name, cities in tours or [(None, None)]:
                row = {"instance": instance, "n": str(n), "seed": seed,
                       "tour": f"study/{name}" if name else "",
                       "bound": str(bound)}
                if name is not None:
                    row["valid"] = "yes" if cities else "no"
                if cities:
                    length = length_of(matrix, cities)
                    row.update(length=str(length), gap=str(length - bound),
                               gap_percent=percent_as_written(
                                   length - bound, bound),
                               optimal="yes" if length == bound else "no")
                rows.append(((n, int(seed), name or ""), row))
        return [row for _, row in sorted(rows, key=lambda r: r[0])]

    def test_rows_and_summary_match_an_independent_count(self):
        expected = self.rows_expected()
        outputs = set()
        for jobs in ("1", "3"):
            done = run(TOUR, ["--tsv", "-j", jobs, "study"], self.dir)
            self.assertEqual(done.returncode, 1, done.stderr)  # bad.tour
            outputs.add(done.stdout)
            self.assertEqual(sorted(done.stderr.decode().splitlines()), [
                "gerador-tour: study/notes.md: skipped: neither an instance "
                "nor a tour",
                "gerador-tour: study/stray.tour: no instance beside it to "
                "check it on"])
        self.assertEqual(len(outputs), 1, "the order depends on -j")
        lines = outputs.pop().decode().splitlines()
        self.assertEqual(lines[0].split("\t"), COLUMNS)
        rows = [dict(zip(COLUMNS, line.split("\t"))) for line in lines[1:]]
        self.assertEqual(len(rows), len(expected))
        for row, want in zip(rows, expected):
            self.assertEqual({k: row[k] for k in want}, want)
            self.assertEqual(row["fault"] != "", row["valid"] == "no", row)
        no_header = run(TOUR, ["--tsv", "--no-header", "study"], self.dir)
        self.assertEqual(no_header.stdout.decode().splitlines(), lines[1:])

        # The summary, counted again from the expected rows.
        summary = run(TOUR, ["--summary", "--tsv", "study"], self.dir)
        table = [line.split("\t")
                 for line in summary.stdout.decode().splitlines()]
        self.assertEqual(table[0], [
            "family", "n", "solver", "instances", "tours", "valid",
            "optimal", "mean_gap", "largest_gap", "mean_gap_percent",
            "largest_gap_percent"])

        def solver(row):  # study/n6-s1.lk.tour: lk
            return row["tour"].split("/")[-1].split(".")[-2] \
                if row["tour"] else "-"

        def family(row):  # study/n6-s1.tsp: gerador's; another name: none
            stem = row["instance"].split("/")[-1].rsplit(".", 1)[0]
            return "gerador" if re.fullmatch(r"n\d+-s\d+", stem) else "-"

        wanted = []
        for kind, n, name in sorted({(family(row), int(row["n"]), solver(row))
                                     for row in expected}):
            of_n = [row for row in expected
                    if row["n"] == str(n) and solver(row) == name
                    and family(row) == kind]
            valid = [row for row in of_n if row.get("valid") == "yes"]
            gaps = [int(row["length"]) - int(row["bound"]) for row in valid]
            percents = [100 * g / int(row["bound"])
                        for g, row in zip(gaps, valid)]
            wanted.append([
                kind, str(n), name,
                str(len({row["instance"] for row in of_n})),
                str(sum(1 for row in of_n if row["tour"])), str(len(valid)),
                str(gaps.count(0))] + ([
                    f"{sum(gaps) / len(gaps):.2f}", str(max(gaps)),
                    percent_as_written(sum(percents) / len(percents), 100),
                    percent_as_written(max(percents), 100)]
                    if gaps else ["", "", "", ""]))
        # Each solver's tours apart: the solver's, the bad ones, the proven
        # ones, and the instance without a tour.
        self.assertEqual({row[2] for row in wanted},
                         {"lk", "bad", "opt", "-"})
        self.assertEqual(table[1:], wanted)
        plain = run(TOUR, ["--summary", "study"], self.dir)
        self.assertEqual([line.split() for line in
                          plain.stdout.decode().splitlines()],
                         [[field for field in row if field] for row in table])

    def test_unreadable_instances_keep_their_rows(self):
        write(os.path.join(self.study, "n5-s8.tsp"),
              read(os.path.join(self.study, "n6-s1.tsp"))[:-30])
        write(os.path.join(self.study, "n5-s8.lk.tour"), "0 1 2 3 4\n")
        done = run(TOUR, ["--tsv", "study"], self.dir)
        self.assertEqual(done.returncode, 1)
        last = dict(zip(COLUMNS, done.stdout.decode().splitlines()[-1]
                        .split("\t")))
        self.assertEqual((last["instance"], last["n"], last["seed"],
                          last["tour"], last["valid"], last["bound"]),
                         ("study/n5-s8.tsp", "", "8", "study/n5-s8.lk.tour",
                          "", ""))
        self.assertRegex(last["fault"], "^the file ends after")
        summary = run(TOUR, ["--summary", "study"], self.dir)
        self.assertEqual(summary.returncode, 1)
        self.assertIn(b"study/n5-s8.tsp: not checked: the file ends after",
                      summary.stderr)

    def test_names_pair_by_the_longest_stem_and_seeds_sort_as_numbers(self):
        # Each a fault a mutant once hid: n5-s1.big.tour is
        # n5-s1.big.txt's, not n5-s1.tsp's; seed 9 before seed 10; an
        # instance that cannot be read adds no line of 0 cities to the
        # summary, and its row claims no proof.
        folder = os.path.join(self.dir, "names")
        done = run(BATCH, ["-n", "5", "-s", "1,9,10", "-f", "tsplib", "-o",
                           folder], self.dir)
        self.assertEqual(done.returncode, 0, done.stderr)
        shutil.copy(os.path.join(folder, "n5-s1.tsp"),
                    os.path.join(folder, "n5-s1.big.txt"))
        write(os.path.join(folder, "n5-s1.big.tour"), "0 1 2 3 4\n")
        write(os.path.join(folder, "n5-s2.txt"), "5 0 1 2\n")
        done = run(TOUR, ["--tsv", "names"], self.dir)
        self.assertEqual(done.returncode, 1)
        rows = [dict(zip(COLUMNS, line.split("\t")))
                for line in done.stdout.decode().splitlines()[1:]]
        self.assertEqual([(r["instance"], r["tour"]) for r in rows], [
            ("names/n5-s1.big.txt", "names/n5-s1.big.tour"),
            ("names/n5-s1.tsp", ""), ("names/n5-s9.tsp", ""),
            ("names/n5-s10.tsp", ""), ("names/n5-s2.txt", "")])
        unread = rows[-1]
        self.assertEqual((unread["n"], unread["bound"], unread["proof"]),
                         ("", "", ""))
        self.assertRegex(unread["fault"], "^the file ends after 3")
        summary = run(TOUR, ["--summary", "--tsv", "names"], self.dir)
        # A copy under another name is of no family known by its name.
        self.assertEqual([line.split("\t")[:5] for line in
                          summary.stdout.decode().splitlines()],
                         [["family", "n", "solver", "instances", "tours"],
                          ["-", "5", "tour", "1", "1"],
                          ["gerador", "5", "-", "3", "0"]])

    def test_what_a_folder_holds_besides_instances_and_tours(self):
        # A link that reaches no file, dangling or in a loop, is a file that
        # cannot be read: once it got no row, no message and status 0. A
        # file starting "-3" is an instance refused by its count; a hidden
        # file and a link to a folder are not looked at.
        folder = os.path.join(self.dir, "mixed")
        os.mkdir(folder)
        shutil.copy(os.path.join(self.study, "n6-s1.tsp"), folder)
        shutil.copy(os.path.join(self.study, "n6-s1.tsp"),
                    os.path.join(folder, ".n6-s2.tsp"))
        os.symlink("absent.tsp", os.path.join(folder, "n7-s1.tsp"))
        os.symlink("loop.tsp", os.path.join(folder, "loop.tsp"))
        os.symlink("absent.tour", os.path.join(folder, "n6-s1.lk.tour"))
        os.symlink(self.dir, os.path.join(folder, "n7-s2.tsp"))
        write(os.path.join(folder, "minus.txt"), "-3 0 1 1 0\n")
        done = run(TOUR, ["mixed"], self.dir)
        self.assertEqual(done.returncode, 1, done.stderr)
        said = done.stdout.decode().splitlines()
        self.assertEqual(sorted(said), sorted([
            "mixed/n6-s1.tsp: 6 cities, every tour at least "
            + said[0].split("at least ")[1],
            "mixed/n6-s1.lk.tour: invalid: cannot open it: No such file or "
            "directory",
            "mixed/n7-s1.tsp: not checked: cannot open it: No such file or "
            "directory",
            "mixed/loop.tsp: not checked: cannot open it: Too many levels of "
            "symbolic links",
            "mixed/minus.txt: not checked: line 1: the count -3 is not a "
            "count of cities up to 2147483647"]))


class SharedSeedsTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.dir = self.work.name
        self.addCleanup(self.work.cleanup)

    def made(self, args, folder, stdin=None):
        done = run(BATCH, args + ["-o", folder], self.dir, stdin)
        self.assertEqual(done.returncode, 0, done.stderr)
        return {name: read(os.path.join(self.dir, folder, name))
                for name in os.listdir(os.path.join(self.dir, folder))}

    def test_seeds_from_a_file_and_from_standard_input(self):
        write(os.path.join(self.dir, "seeds"), "7\n11,13 20-22\r\n\t7\n")
        listed = self.made(["-n", "10", "-s", "7,11,13,20-22"], "listed")
        self.assertEqual(self.made(["-n", "10", "-s", "@seeds"], "file"),
                         listed)
        self.assertEqual(self.made(["-n", "10", "-s", "@-"], "stdin",
                                   b"7 11 13 20-22"), listed)
        write(os.path.join(self.dir, "accented"), b"7 caf\xe9\x00\n")
        for value, fault in (
                ("@absent", "cannot open it: No such file or directory\n"),
                ("@-", "the file holds no seed\n"),
                ("@.", "cannot read it: Is a directory\n"),
                ("@accented", "'caf\\xe9\\x00' is not a seed")):
            done = run(BATCH, ["-n", "1", "-s", value], self.dir, b" \n")
            self.assertEqual(done.returncode, 2)
            self.assertIn(fault.encode(), done.stderr)

    def test_random_seeds_repeat_with_their_key(self):
        first = run(BATCH, ["-n", "10,20", "-s", "random:3"], self.dir)
        self.assertEqual(first.returncode, 0, first.stderr)
        note = first.stderr.decode()
        self.assertRegex(note, r"^gerador-batch: seeds drawn at random; -s "
                               r"random:3@[0-9a-f]{16} draws the same again\n$")
        again = note.split()[6]
        self.assertEqual(self.made(["-n", "10,20", "-s", again], "again"),
                         {name: read(os.path.join(self.dir, name))
                          for name in os.listdir(self.dir)
                          if name.endswith(".txt")})
        # Each count has seeds of its own.
        seeds = {n: {name.split("-s")[1] for name in os.listdir(self.dir)
                     if name.startswith(f"n{n}-")} for n in (10, 20)}
        self.assertEqual(len(seeds[10]), 3)
        self.assertFalse(seeds[10] & seeds[20])
        for args in (["-s", "random:3", "--part", "1/2"],
                     ["-s", "random:3@xyz"], ["-s", "5", "-s", "random:2@1"],
                     ["-s", "random:2@1", "-s", "random:2@1"],
                     ["-s", "1", "--part", "3/2"], ["-s", "1", "--part", "0/2"]):
            done = run(BATCH, ["-n", "5"] + args, self.dir)
            self.assertEqual(done.returncode, 2, args)

    def test_parts_make_the_whole_batch_once(self):
        # 16 cities, the most the dynamic program takes, and 17, the fewest
        # the search takes.
        args = ["-n", "16,17", "-s", "random:5@2026", "-f", "tsplib",
                "--optimal"]
        whole = self.made(args, "whole")
        parts = {}
        for part in (1, 2, 3):
            made = self.made(args + ["--part", f"{part}/3"], f"part{part}")
            self.assertFalse(set(made) & set(parts))
            parts.update(made)
        self.assertEqual(parts, whole)
        self.assertEqual(len([n for n in whole if n.endswith(".tsp")]), 10)
        self.assertEqual(len([n for n in whole if n.endswith(".opt.tour")]),
                         10)
        for name in whole:
            if name.endswith(".tsp"):
                check = run(TOUR, [os.path.join("whole", name), os.path.join(
                    "whole", name[:-4] + ".opt.tour")], self.dir)
                self.assertTrue(check.stdout.endswith(b", optimal\n"),
                                check.stdout)

    def test_list_names_what_a_run_writes(self):
        for args in (["-n", "5,9", "-s", "random:4@2026", "-f", "npy"],
                     ["-n", "5,9", "-s", "random:4@2026", "--part", "2/3",
                      "--optimal"],
                     ["-n", "3", "-s", "7-9", "--part", "3/3"]):
            with self.subTest(args=args):
                folder = f"out{len(os.listdir(self.dir))}"
                listed = run(BATCH, args + ["--list", "-o", folder], self.dir)
                self.assertEqual(listed.returncode, 0, listed.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.dir,
                                                             folder)))
                made = run(BATCH, args + ["-o", folder], self.dir)
                rows = [line.split("\t")
                        for line in listed.stdout.decode().splitlines()]
                # Files are printed as they are done, jobs apart.
                self.assertEqual(
                    sorted(path for row in rows for path in row[2:]),
                    sorted(made.stdout.decode().splitlines()))
                self.assertEqual(
                    sorted(os.path.join(folder, name) for name in
                           os.listdir(os.path.join(self.dir, folder))),
                    sorted(path for row in rows for path in row[2:]))
                for n, seed, path, *_ in rows:
                    self.assertTrue(os.path.basename(path).startswith(
                        f"n{n}-s{seed}."), path)

    def test_parts_beyond_the_batch_write_nothing_and_succeed(self):
        whole = self.made(["-n", "3", "-s", "1,2"], "whole")
        parts = {}
        for part in range(1, 6):
            done = run(BATCH, ["-n", "3", "-s", "1,2", "--part", f"{part}/5",
                               "-o", f"part{part}"], self.dir)
            self.assertEqual(done.returncode, 0, done.stderr)
            if part > 2:
                self.assertEqual(done.stderr, (
                    f"gerador-batch: part {part} of 5 holds no instance, "
                    "nothing to write: the batch has 2 instances\n").encode())
                continue
            folder = os.path.join(self.dir, f"part{part}")
            parts.update({name: read(os.path.join(folder, name))
                          for name in os.listdir(folder)})
        self.assertEqual(parts, whole)


class OutputFileTest(unittest.TestCase):
    """-o's file: written as its kind allows, never an input, and nothing
    left behind when the write fails or a signal ends the program."""

    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.dir = self.work.name
        self.addCleanup(self.work.cleanup)
        done = run(BATCH, ["-n", "12", "-s", "4", "-o", self.dir], self.dir)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.instance = read(self.path("n12-s4.txt"))
        self.tour_text = run(TOUR, ["--optimal", "n12-s4.txt"],
                             self.dir).stdout

    def path(self, name):
        return os.path.join(self.dir, name)

    def named(self, name):
        """The tour standard output gets, named as -o's file is."""
        return re.sub(b"^NAME: [^\n]*", b"NAME: " + name.encode(),
                      self.tour_text)

    def test_a_close_that_fails_is_a_failure(self):
        # As a network file system reports a writeback that failed: the
        # tour is not in place, and the status says so.
        os.mkdir(self.path("out"))
        done = run(TOUR, ["--optimal", "n12-s4.txt", "-o", "out/t.tour"],
                   self.dir, env=dict(os.environ, LD_PRELOAD=CLOSE_FAILS,
                                      CLOSE_FAILS_IN=self.path("out"),
                                      ASAN_OPTIONS="verify_asan_link_order=0"))
        self.assertEqual((done.returncode, done.stderr.decode()), (1, (
            "gerador-tour: cannot write out/t.tour: Input/output error\n")))
        self.assertEqual(os.listdir(self.path("out")), [])

    def optimal(self, output, extra=()):
        return run(TOUR, ["--optimal", "n12-s4.txt", *extra, "-o", output],
                   self.dir)

    def left_over(self):
        return sorted(name for name in os.listdir(self.dir) if "tmp" in name)

    def test_links_are_followed_and_inputs_refused(self):
        os.symlink("target.tour", self.path("dangling"))
        write(self.path("old.tour"), "old")
        os.symlink("old.tour", self.path("to-old"))
        os.symlink("n12-s4.txt", self.path("to-instance"))
        write(self.path("start.tour"), self.tour_text)
        cases = [  # output, extra arguments, status, file and its text after
            ("dangling", [], 0, "target.tour", self.named("dangling")),
            ("to-old", [], 0, "old.tour", self.named("to-old")),
            ("n12-s4.txt", [], 1, "n12-s4.txt", self.instance),
            ("to-instance", [], 1, "n12-s4.txt", self.instance),
            ("start.tour", ["start.tour"], 1, "start.tour",
             self.tour_text),
        ]
        for output, extra, status, landed, text in cases:
            with self.subTest(output=output):
                done = self.optimal(output, extra)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertEqual(read(self.path(landed)), text)
                if status == 1:
                    self.assertRegex(done.stderr.decode(),
                                     f"^gerador-tour: will not write {output}:"
                                     r" it is .*, which it would replace\n$")
        self.assertTrue(os.path.islink(self.path("to-old")))
        self.assertEqual(self.left_over(), [])

    def test_devices_and_fifos_are_written_straight(self):
        device = self.path("null")
        if not make_null_device(device):
            self.skipTest("mknod needs root")
        done = self.optimal("null")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(stat.S_ISCHR(os.lstat(device).st_mode))

        os.mkfifo(self.path("fifo"))
        child = subprocess.Popen(
            [TOUR, "--optimal", "n12-s4.txt", "-o", "fifo"], cwd=self.dir,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        try:
            # Opened without waiting for the writer, so a writer that never
            # comes fails the test instead of hanging it.
            reader = os.open(self.path("fifo"), os.O_RDONLY | os.O_NONBLOCK)
            got = b""
            deadline = time.monotonic() + CHILD_TIMEOUT
            while time.monotonic() < deadline:
                # Looked at before the read: a child that had ended then
                # has left all it wrote in the FIFO for this read.
                ended = child.poll() is not None
                try:
                    piece = os.read(reader, 65536)
                except BlockingIOError:
                    piece = None
                if not piece and ended:
                    break
                if not piece:
                    time.sleep(0.01)
                    continue
                got += piece
            os.close(reader)
            self.assertEqual(child.wait(timeout=CHILD_TIMEOUT), 0)
        finally:
            child.kill()
            child.wait()
        self.assertEqual(got, self.named("fifo"))
        self.assertTrue(stat.S_ISFIFO(os.lstat(self.path("fifo")).st_mode))

    def test_size_limit_is_reported_and_leaves_nothing(self):
        def limited():
            resource.setrlimit(resource.RLIMIT_FSIZE, (100, 100))
        done = subprocess.run(
            [TOUR, "--optimal", "n12-s4.txt", "-o", "t.tour"], cwd=self.dir,
            capture_output=True, stdin=subprocess.DEVNULL,
            preexec_fn=limited, timeout=CHILD_TIMEOUT)
        self.assertEqual((done.returncode, done.stderr), (
            1, b"gerador-tour: cannot write t.tour: File too large\n"))
        self.assertFalse(os.path.exists(self.path("t.tour")))
        self.assertEqual(self.left_over(), [])

    @unittest.skipIf(os.environ.get("GERADOR_SANITIZED") == "1",
                     "the shim is not preloaded beside the sanitizers")
    def test_a_signal_before_the_rename_leaves_nothing(self):
        write(self.path("t.tour"), "earlier")
        child = subprocess.Popen(
            [TOUR, "--optimal", "n12-s4.txt", "-o", "t.tour"], cwd=self.dir,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            env=dict(os.environ, LD_PRELOAD=RENAME_STOPS))
        try:
            _, status = os.waitpid(child.pid, os.WUNTRACED)
            self.assertTrue(os.WIFSTOPPED(status))
            self.assertEqual(len(self.left_over()), 1)
            child.send_signal(signal.SIGTERM)
            child.send_signal(signal.SIGCONT)
            self.assertEqual(child.wait(timeout=CHILD_TIMEOUT),
                             -signal.SIGTERM)
        finally:
            child.kill()
            child.wait()
        self.assertEqual(self.left_over(), [])
        self.assertEqual(read(self.path("t.tour")), b"earlier")


if __name__ == "__main__":
    TOUR, BATCH, RENAME_STOPS, CLOSE_FAILS = sys.argv[1:5]
    del sys.argv[1:5]
    unittest.main()
