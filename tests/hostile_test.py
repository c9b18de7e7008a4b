#!/usr/bin/env python3
"""Hostile input against every front end: what each is refused with, its
status, and the most memory it may take, measured as the process's peak
resident size above that of the same front end reading a small instance.

    hostile_test.py GERADOR_TOUR SCRIPTS_FOLDER PYTHON

A count or a DIMENSION that the file does not fill, and input that never
ends, are refused before memory is taken for what they claim: within
MOST_ABOVE_BASE of the base. The time each takes is printed, a benchmark
and never an assertion; a run that hangs is killed at CHILD_TIMEOUT and
fails.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

from null_device import make_endless_device

TOUR = SCRIPTS = PYTHON = None

MOST_ABOVE_BASE = 10 << 20
CHILD_TIMEOUT = 120
HUGE = 1000000007


def tsplib(layout, dimension=HUGE, numbers="0 1 2\n"):
    return (f"NAME: h\nTYPE: TSP\nDIMENSION: {dimension}\n"
            f"EDGE_WEIGHT_TYPE: EXPLICIT\nEDGE_WEIGHT_FORMAT: {layout}\n"
            f"EDGE_WEIGHT_SECTION\n{numbers}EOF\n").encode()


def npy(side):
    header = (f"{{'descr': '<i4', 'fortran_order': False, "
              f"'shape': ({side}, {side}), }}").encode()
    header += b" " * (63 - (len(header) + 10) % 64) + b"\n"
    return (b"\x93NUMPY\x01\x00" + struct.pack("<H", len(header)) + header
            + struct.pack("<4i", 0, 1, 1, 0))


# The files of the cases, by name; "endless" is made as a device.
FILES = {
    "count.txt": f"{HUGE} 0 1 2 ".encode(),
    "full.tsp": tsplib("FULL_MATRIX"),
    "upper.tsp": tsplib("UPPER_ROW"),
    "upper-diag.tsp": tsplib("UPPER_DIAG_ROW"),
    "lower-diag.tsp": tsplib("LOWER_DIAG_ROW"),
    "coordinates.tsp": (f"NAME: h\nTYPE: TSP\nDIMENSION: {HUGE}\n"
                        f"EDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n"
                        f"1 0 0\n2 3 4\nEOF\n").encode(),
    "shape.npy": npy(100000),
    "claim.tour": (f"TYPE: TOUR\nDIMENSION: {HUGE}\nTOUR_SECTION\n1\n-1\n"
                   .encode()),
    "small.txt": b"3 0 45 85 45 0 65 85 65 0 ",
    "small.tour": b"TYPE: TOUR\nDIMENSION: 3\nTOUR_SECTION\n1 2 3\n-1\n",
}

FILLS = "the file ends after 3 of the matrix's"
EOF_FILLS = "line 8: EOF ends the matrix after 3 of its"

# (front end, arguments, status, what its message holds). The Python
# front ends take one argument: the call, then the path.
CASES = [
    ("tour", ["count.txt"], 1, FILLS),
    ("tour", ["full.tsp"], 1, EOF_FILLS),
    ("tour", ["upper.tsp"], 1, EOF_FILLS),
    ("tour", ["upper-diag.tsp"], 1, EOF_FILLS),
    ("tour", ["lower-diag.tsp"], 1, EOF_FILLS),
    ("tour", ["coordinates.tsp"], 1, "line 8: EOF ends the coordinates "
                                     "after 2 of the 1000000007 cities"),
    ("tour", ["shape.npy"], 1, "the .npy file holds 16 bytes of its array"),
    ("tour", ["--optimal", "count.txt"], 1, FILLS),
    ("tour", ["small.txt", "claim.tour"], 1, "DIMENSION 1000000007 differs "
                                            "from the instance's 3 cities"),
    ("tour", ["endless"], 1, "is too long for a count of cities"),
    ("tour", ["small.txt", "endless"], 1, "is too long for a city"),
    ("convert", ["count.txt", "out.tsp"], 1, FILLS),
    ("convert", ["endless", "out.tsp"], 1, "is too long for a count"),
    ("python", ["read", "count.txt"], 1, FILLS),
    ("python", ["read", "shape.npy"], 1, "the .npy file holds 16 bytes"),
    ("python", ["read_tour", "claim.tour"], 1, "city 2 is missing"),
    ("python", ["read", "endless"], 1, "is too long for a count"),
]

# What each front end runs to read a small instance: its base.
BASES = {
    "tour": ["small.txt", "small.tour"],
    "convert": ["small.txt", "base.tsp"],
    "python": ["read", "small.txt"],
}

PYTHON_CALL = (
    "import sys, gerador\n"
    "try:\n"
    "    getattr(gerador, sys.argv[1])(sys.argv[2])\n"
    "except (ValueError, OSError, MemoryError) as fault:\n"
    "    sys.exit(str(fault))\n")


def command(front_end, arguments):
    if front_end == "tour":
        return [TOUR] + arguments
    if front_end == "convert":
        return [os.path.join(SCRIPTS, "to-tsplib")] + arguments
    return [PYTHON, "-c", PYTHON_CALL] + arguments


def run_measured(argv, cwd):
    """Runs argv; returns its status, its standard error, its peak resident
    size in bytes and its seconds. Killed, and failed, past CHILD_TIMEOUT."""
    start = time.monotonic()
    with tempfile.TemporaryFile() as said:
        child = subprocess.Popen(argv, cwd=cwd, stdin=subprocess.DEVNULL,
                                 stdout=said, stderr=said)
        try:
            while True:
                pid, status, usage = os.wait4(child.pid, os.WNOHANG)
                if pid != 0:
                    break
                if time.monotonic() - start > CHILD_TIMEOUT:
                    raise AssertionError(f"{argv} ran past {CHILD_TIMEOUT} s")
                time.sleep(0.005)
        finally:
            if child.returncode is None and pid == 0:
                child.kill()
                os.waitpid(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
        said.seek(0)
        return (child.returncode, said.read().decode(errors="replace"),
                usage.ru_maxrss * 1024, time.monotonic() - start)


class HostileTest(unittest.TestCase):

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="hostile-")
        self.addCleanup(shutil.rmtree, self.dir)
        for name, content in FILES.items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(content)
        if not make_endless_device(os.path.join(self.dir, "endless")):
            self.skipTest("a device needs root to be made")

    def test_every_hostile_case_is_refused_in_little_memory(self):
        bases = {}
        for front_end, arguments in BASES.items():
            status, said, peak, _ = run_measured(
                command(front_end, arguments), self.dir)
            self.assertEqual(status, 0, said)
            bases[front_end] = peak
        for front_end, arguments, expected, fault in CASES:
            with self.subTest(front_end=front_end, arguments=arguments):
                status, said, peak, seconds = run_measured(
                    command(front_end, arguments), self.dir)
                print(f"{front_end} {' '.join(arguments)}: status {status}, "
                      f"{(peak - bases[front_end]) / 2**20:+.1f} MiB, "
                      f"{seconds:.3f} s", file=sys.stderr)
                self.assertEqual(status, expected, said)
                self.assertIn(fault, said)
                self.assertLessEqual(peak - bases[front_end], MOST_ABOVE_BASE,
                                     said)


if __name__ == "__main__":
    TOUR, SCRIPTS, PYTHON = sys.argv[1:4]
    del sys.argv[1:4]
    unittest.main()
