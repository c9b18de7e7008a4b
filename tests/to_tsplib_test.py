#!/usr/bin/env python3
"""scripts/to-tsplib: a pinned instance converted, and what it refuses."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                      "scripts", "to-tsplib")

# The 4-city instance of seed 0, as gerador writes it.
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


def convert(work, content, *args):
    """Writes content to work/a.txt and runs the script there."""
    with open(os.path.join(work, "a.txt"), "wb") as f:
        f.write(content)
    return subprocess.run([SCRIPT, *args], cwd=work, capture_output=True)


class ToTsplibTest(unittest.TestCase):

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="to-tsplib-")
        self.addCleanup(shutil.rmtree, self.work)

    def test_pinned_instance_to_standard_output_and_to_a_file(self):
        run = convert(self.work, SEED_ZERO_4)
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        self.assertEqual(run.stdout, SEED_ZERO_4_TSPLIB)

        run = convert(self.work, SEED_ZERO_4, "a.txt", "a.tsp")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, b"", b""))
        with open(os.path.join(self.work, "a.tsp"), "rb") as f:
            self.assertEqual(f.read(), SEED_ZERO_4_TSPLIB)

    def test_rows_of_uneven_length_are_cut_where_they_end(self):
        # Rows far shorter and far longer than the one before them, so that
        # each row's guessed end falls both before and past the true one.
        n = 40
        matrix = [[0 if (i // 3) % 2 else 1000000 + i + j for j in range(n)]
                  for i in range(n)]
        content = f"{n} ".encode() + b"".join(
            f"{value} ".encode() for row in matrix for value in row)
        run = convert(self.work, content)
        self.assertEqual(run.returncode, 0, run.stderr)
        lines = run.stdout.decode().split("\n")
        section = lines[lines.index("EDGE_WEIGHT_SECTION") + 1:]
        self.assertEqual(section[n:], ["EOF", ""])
        self.assertEqual([[int(v) for v in line.split(" ")]
                          for line in section[:n]], matrix)

    def test_what_is_not_a_whole_instance_is_refused(self):
        cases = {
            b"": "it is empty",
            b"abc ": "characters other than digits and spaces",
            b"-1 ": "characters other than digits and spaces",
            b"2\n0 45 45 0 ": "characters other than digits and spaces",
            b"2 0 45 45 0": "not each followed by one space",
            b" 2 0 45 45 0 ": "not each followed by one space",
            b"2 0  45 45 0 ": "not each followed by one space",
            b"3 0 45 85 45 0 65 85 65 ": "so 9 distances should follow, but 8 do",
            b"2 0 45 45 0 7 ": "so 4 distances should follow, but 5 do",
            b"0 0 ": "so 0 distances should follow, but 1 do",
        }
        for content, reason in cases.items():
            with self.subTest(content=content):
                run = convert(self.work, content, "a.txt", "a.tsp")
                self.assertEqual(run.returncode, 1)
                self.assertIn(b"to-tsplib: a.txt is not a whole instance: ",
                              run.stderr)
                self.assertIn(reason.encode(), run.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.work, "a.tsp")))

    def test_a_missing_instance_or_an_output_that_cannot_be_written(self):
        run = subprocess.run([SCRIPT, "missing.txt"], cwd=self.work,
                             capture_output=True)
        self.assertEqual(run.returncode, 1)
        self.assertIn(b"cannot read missing.txt", run.stderr)

        run = convert(self.work, SEED_ZERO_4, "a.txt", "/dev/full")
        self.assertEqual(run.returncode, 1)
        self.assertIn(b"cannot write /dev/full", run.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
