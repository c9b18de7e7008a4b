#!/usr/bin/env python3
"""gerador-to-tsplib: a pinned instance converted, and what it refuses.
It is run as to-tsplib, the name of its front end in scripts/, through a
link of that name, so that its messages start "to-tsplib: ".

    to_tsplib_test.py RENAME_STOPS_LIBRARY GERADOR_TO_TSPLIB
"""

import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from tsp_oracle import SEED_ZERO_4, SEED_ZERO_4_TSPLIB

RENAME_STOPS = None
SCRIPT = None

def instance(matrix):
    return f"{len(matrix)} ".encode() + b"".join(
        f"{value} ".encode() for row in matrix for value in row)


def symmetric(n, far=lambda i: False):
    """0 on the diagonal, 45 + (i + j) % 100 elsewhere, or a large distance
    in the rows and columns for which far is true."""
    return [[0 if i == j else 1000000 + i + j if far(i) or far(j) else
             45 + (i + j) % 100 for j in range(n)] for i in range(n)]


def section(tsplib, n):
    """The matrix of a TSPLIB text, checking that EOF follows its n rows."""
    lines = tsplib.decode().split("\n")
    rows = lines[lines.index("EDGE_WEIGHT_SECTION") + 1:]
    assert rows[n:] == ["EOF", ""], rows[n:]
    return [[int(v) for v in line.split(" ")] for line in rows[:n]]


class ToTsplibTest(unittest.TestCase):

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="to-tsplib-")
        self.addCleanup(shutil.rmtree, self.root)
        self.work = tempfile.mkdtemp(dir=self.root)

    def convert(self, content, *args, **kwargs):
        """Writes content to a.txt and runs the script beside it."""
        with open(os.path.join(self.work, "a.txt"), "wb") as f:
            f.write(content)
        return subprocess.run([SCRIPT, *args], cwd=self.work,
                              capture_output=True, **kwargs)

    def files(self):
        return sorted(os.listdir(self.work))

    def output(self):
        with open(os.path.join(self.work, "a.tsp"), "rb") as f:
            return f.read()

    def test_pinned_instance_to_standard_output_and_to_a_file(self):
        run = self.convert(SEED_ZERO_4)
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        self.assertEqual(run.stdout, SEED_ZERO_4_TSPLIB)

        run = self.convert(SEED_ZERO_4, "a.txt", "a.tsp")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, b"", b""))
        self.assertEqual(self.output(), SEED_ZERO_4_TSPLIB)
        self.assertEqual(self.files(), ["a.tsp", "a.txt"])

    def test_dash_is_standard_input_and_standard_output(self):
        run = subprocess.run([SCRIPT, "-", "-"], cwd=self.work,
                             input=SEED_ZERO_4, capture_output=True)
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        self.assertEqual(run.stdout,
                         SEED_ZERO_4_TSPLIB.replace(b"NAME: a", b"NAME: stdin"))

    def test_what_an_editor_adds_and_any_32_bit_distance_are_taken(self):
        # The instance is read as gerador-tour reads it: blanks and line
        # breaks anywhere and no space needed after the last number.
        cases = {
            SEED_ZERO_4 + b"\n": SEED_ZERO_4_TSPLIB,
            SEED_ZERO_4 + b"\r\n": SEED_ZERO_4_TSPLIB,
            SEED_ZERO_4 + b"\n\n": SEED_ZERO_4_TSPLIB,
            SEED_ZERO_4 + b"\r": SEED_ZERO_4_TSPLIB,
            SEED_ZERO_4[:-1]: SEED_ZERO_4_TSPLIB,
            b" " + SEED_ZERO_4: SEED_ZERO_4_TSPLIB,
            SEED_ZERO_4.replace(b"4 0 45", b"4\n0  45"): SEED_ZERO_4_TSPLIB,
            b"1 0 ": b"COMMENT: gerador instance, 1 city\n",
        }
        for content, expected in cases.items():
            with self.subTest(content=content):
                run = self.convert(content)
                self.assertEqual((run.returncode, run.stderr), (0, b""))
                self.assertIn(expected, run.stdout)
        # Distances past a byte from the first row on and from a later row
        # on, and the largest 32-bit one.
        for matrix in ([[0, 300, 45], [300, 0, 46], [45, 46, 0]],
                       [[0, 45, 46], [45, 0, 2147483647],
                        [46, 2147483647, 0]]):
            with self.subTest(matrix=matrix):
                run = self.convert(instance(matrix))
                self.assertEqual((run.returncode, run.stderr), (0, b""))
                self.assertEqual(section(run.stdout, 3), matrix)

    def test_leading_zeros_keep_the_value_however_many(self):
        zeros = b"0" * 5000
        run = self.convert(b"2 0 " + zeros + b"5 " + zeros + b"5 0 ")
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        self.assertIn(b"DIMENSION: 2\n", run.stdout)

    def test_one_final_line_break_wherever_the_reads_fall(self):
        # The reads are 1 MiB: the instance ends just before, on and just
        # after a boundary, with LF or CR LF split across two reads.
        chunk = 1 << 20
        matrix = symmetric(200)
        body = instance(matrix)
        for end in [chunk - 2, chunk - 1, chunk, chunk + 1, 2 * chunk]:
            for line_break in [b"\n", b"\r\n"]:
                with self.subTest(end=end, line_break=line_break):
                    # Padded with blank lines before the count to put the
                    # end where it should be.
                    padding = end - len(body) - len(line_break)
                    content = b"\n" * padding + body + line_break
                    self.assertEqual(len(content), end)
                    run = self.convert(content)
                    self.assertEqual((run.returncode, run.stderr), (0, b""))
                    self.assertEqual(section(run.stdout, 200), matrix)

    def test_closed_streams_and_a_failed_read_are_named(self):
        with open(os.path.join(self.work, "a.txt"), "wb") as f:
            f.write(SEED_ZERO_4)
        cases = [
            ([SCRIPT, "a.txt"], {"stdout": subprocess.DEVNULL},
             "close stdout", "cannot write standard output: it is closed"),
            ([SCRIPT, "-", "x.tsp"], {}, "close stdin",
             "cannot read standard input: it is closed"),
            ([SCRIPT, "/proc/self/mem", "x.tsp"], {}, None,
             "cannot read /proc/self/mem: Input/output error"),
        ]
        for command, streams, closed, said in cases:
            with self.subTest(said=said):
                def close_stream(closed=closed):
                    if closed == "close stdout":
                        os.close(1)
                    elif closed == "close stdin":
                        os.close(0)
                run = subprocess.run(command, cwd=self.work,
                                     stderr=subprocess.PIPE,
                                     preexec_fn=close_stream, **streams)
                self.assertEqual(run.returncode, 1)
                self.assertEqual(run.stderr.decode(),
                                 f"to-tsplib: {said}\n")
                self.assertEqual(self.files(), ["a.txt"])

    def test_the_output_gets_the_permissions_the_umask_gives(self):
        for umask in [0o022, 0o002]:
            with self.subTest(umask=oct(umask)):
                run = self.convert(SEED_ZERO_4, "a.txt", "a.tsp",
                                   preexec_fn=lambda umask=umask:
                                   os.umask(umask))
                self.assertEqual(run.returncode, 0)
                mode = os.stat(os.path.join(self.work, "a.tsp")).st_mode
                self.assertEqual(mode & 0o777, 0o666 & ~umask)
                # A file replaced keeps its own mode: each is new.
                os.remove(os.path.join(self.work, "a.tsp"))

    def test_rows_of_uneven_length_are_cut_where_they_end(self):
        # Rows far shorter and far longer than the one before them; the
        # input is read in pieces that cut rows and numbers anywhere.
        n = 700
        matrix = symmetric(n, far=lambda i: (i // 3) % 2 == 1)
        run = self.convert(instance(matrix))
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        self.assertEqual(section(run.stdout, n), matrix)

    def test_what_is_not_a_whole_instance_is_refused(self):
        # With the reader's messages, gerador-tour's, each naming its line.
        big = b"2147483648"
        cases = {
            b"": "the file is empty",
            b"abc ": "line 1: 'abc' is not a TSPLIB keyword",
            SEED_ZERO_4.replace(b"4 0 45", b"4 7 45"):
                "line 1: the distance from city 0 to itself is 7, not 0",
            b"3 0 45 +85 45 0 65 85 65 0 ": "line 1: '+85' is not a distance",
            b"2 0 -0 -0 0 ": "line 1: '-0' is not a distance",
            b"-1 ": "line 1: the count -1 is not a count of cities",
            b"3 0 45 85 45 0 65 85 65 ":
                "the file ends after 8 of the matrix's 9 numbers",
            b"2 0 45 45 0 7 ": "line 1: '7' follows the whole matrix",
            b"0 ": "its count is 0: a TSPLIB instance needs a city",
            b"2 0 45 46 0 ": "line 1: the matrix is not symmetric: row 1 "
                             "column 0 holds 46, row 0 column 1 holds 45",
            b"3 0 45 300 45 0 9 301 9 0 ":
                "line 1: the matrix is not symmetric: row 2 column 0 holds "
                "301, row 0 column 2 holds 300",
            b"2 0 " + big + b" " + big + b" 0 ":
                "line 1: the distance 2147483648 is out of range",
            b"2 0 12345678901234567890 12345678901234567890 0 ":
                "line 1: 12345678901234567890 is too large for a distance",
            b"9" * 5000 + b" 0 ":
                "line 1: the count " + "9" * 40 + "... is not a count of "
                "cities up to 2147483647",
            b"2 0 " + b"7" * 4301 + b" " + b"7" * 4301 + b" 0 ":
                "line 1: " + "7" * 40 + "... is too large for a distance",
            b"2\n0 45\n45 0\nx\n": "line 4: 'x' follows the whole matrix",
        }
        for content, reason in cases.items():
            with self.subTest(content=content[:40]):
                # A folder for each case: one accepted by mistake leaves an
                # output that must not fail the cases after it.
                self.work = tempfile.mkdtemp(dir=self.root)
                run = self.convert(content, "a.txt", "a.tsp")
                self.assertEqual(run.returncode, 1)
                self.assertIn(b"to-tsplib: a.txt is not a whole instance: ",
                              run.stderr)
                self.assertIn(reason.encode(), run.stderr)
                self.assertEqual(self.files(), ["a.txt"])

    def test_a_fault_far_into_a_large_instance_is_found(self):
        # Past the first pieces the input is read in.
        n = 700
        matrix = symmetric(n)
        matrix[650][600] += 1
        run = self.convert(instance(matrix), "a.txt", "a.tsp")
        self.assertEqual(run.returncode, 1)
        self.assertIn(b"line 1: the matrix is not symmetric: row 650 column "
                      b"600 holds 96, row 600 column 650 holds 95", run.stderr)
        self.assertEqual(self.files(), ["a.txt"])

    def test_a_missing_instance_or_an_output_that_cannot_be_written(self):
        run = subprocess.run([SCRIPT, "missing.txt"], cwd=self.work,
                             capture_output=True)
        self.assertEqual(run.returncode, 1)
        self.assertIn(b"cannot read missing.txt", run.stderr)

        for target in ["/dev/full", "missing/a.tsp"]:
            with self.subTest(target=target):
                run = self.convert(SEED_ZERO_4, "a.txt", target)
                self.assertEqual(run.returncode, 1)
                self.assertIn(f"cannot write {target}".encode(), run.stderr)
                self.assertEqual(self.files(), ["a.txt"])

    @unittest.skipIf(os.environ.get("GERADOR_SANITIZED") == "1",
                     "the sanitizers take no address-space limit")
    def test_a_matrix_that_memory_cannot_hold_is_said_so(self):
        # 3000 cities of .npy, 36 MB, under a 40 MB address space: a read
        # that fails for memory, not a file that is no instance.
        n = 3000
        header = (f"{{'descr': '<i4', 'fortran_order': False, "
                  f"'shape': ({n}, {n}), }}").encode()
        header += b" " * (63 - (len(header) + 10) % 64) + b"\n"
        with open(os.path.join(self.work, "big.npy"), "wb") as f:
            f.write(b"\x93NUMPY\x01\x00" + len(header).to_bytes(2, "little")
                    + header + bytes(4 * n * n))

        def limit_memory():
            resource.setrlimit(resource.RLIMIT_AS, (40 << 20, 40 << 20))
        run = subprocess.run([SCRIPT, "big.npy", "big.tsp"], cwd=self.work,
                             capture_output=True, preexec_fn=limit_memory)
        self.assertEqual((run.returncode, run.stderr.decode()), (1, (
            "to-tsplib: cannot read big.npy: its matrix does not fit in "
            "memory\n")))
        self.assertEqual(self.files(), ["big.npy"])

    def test_an_output_that_is_the_instance_is_refused(self):
        os.symlink("a.txt", os.path.join(self.work, "link.txt"))
        for target in ["a.txt", "link.txt"]:
            with self.subTest(target=target):
                run = self.convert(SEED_ZERO_4, "a.txt", target)
                self.assertEqual((run.returncode, run.stderr), (1, (
                    f"to-tsplib: will not write {target}: it is a.txt, "
                    "which it would replace\n").encode()))
                with open(os.path.join(self.work, "a.txt"), "rb") as f:
                    self.assertEqual(f.read(), SEED_ZERO_4)
                self.assertEqual(self.files(), ["a.txt", "link.txt"])

    def test_an_earlier_output_stays_until_the_new_one_is_whole(self):
        with open(os.path.join(self.work, "a.tsp"), "wb") as f:
            f.write(SEED_ZERO_4_TSPLIB)
        run = self.convert(b"2 0 45 46 0 ", "a.txt", "a.tsp")
        self.assertEqual(run.returncode, 1)
        self.assertEqual(self.output(), SEED_ZERO_4_TSPLIB)
        self.assertEqual(self.files(), ["a.tsp", "a.txt"])

    def test_a_closed_pipe_ends_it_quietly(self):
        with open(os.path.join(self.work, "a.txt"), "wb") as f:
            f.write(instance(symmetric(300)))
        with subprocess.Popen([SCRIPT], cwd=self.work, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE) as run:
            self.assertEqual(run.stdout.read(10), b"NAME: a\nTY")
            run.stdout.close()
            self.assertEqual(run.stderr.read(), b"")
            self.assertEqual(run.wait(), -signal.SIGPIPE)

    def test_help_and_ctrl_c_while_python_starts(self):
        for flag in ("-h", "--help"):
            run = subprocess.run([SCRIPT, flag], cwd=self.work,
                                 capture_output=True)
            self.assertEqual((run.returncode, run.stderr), (0, b""))
            self.assertTrue(run.stdout.startswith(
                b"usage: to-tsplib [INSTANCE [OUTPUT]]\n\nTurns an "), run.stdout)
        # Ctrl+C at any moment of the start ends it by SIGINT and says
        # nothing: once a traceback, or "needs the gerador package".
        with open(os.path.join(self.work, "a.txt"), "wb") as f:
            f.write(instance(symmetric(300)))
        for delay in (0, 0.01, 0.02, 0.04, 0.08, 0.12, 0.16, 0.24, 0.32):
            with self.subTest(delay=delay):
                child = subprocess.Popen([SCRIPT], cwd=self.work,
                                         stdout=subprocess.DEVNULL,
                                         stderr=subprocess.PIPE)
                try:
                    time.sleep(delay)
                    child.send_signal(signal.SIGINT)
                    said = child.stderr.read()
                    status = child.wait(timeout=60)
                finally:
                    child.kill()
                    child.wait()
                    child.stderr.close()
                self.assertEqual(said, b"")
                # It may have finished first.
                self.assertIn(status, (-signal.SIGINT, 0))

    def test_an_interruption_leaves_no_output_and_no_traceback(self):
        with open(os.path.join(self.work, "a.txt"), "wb") as f:
            f.write(instance(symmetric(300)))
        # Held stopped by a preloaded rename_stops between the write of the
        # temporary and its rename, where the output is whole but not in
        # place: every signal whose default ends a process, but the faults
        # of the interpreter itself, must take the temporary with it.
        signals = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP,
                   signal.SIGQUIT, signal.SIGUSR1, signal.SIGALRM,
                   signal.SIGXCPU, signal.SIGABRT, signal.SIGPWR,
                   signal.SIGRTMIN + 1, signal.SIGRTMAX]
        preload = " ".join(filter(None, [os.environ.get("LD_PRELOAD"),
                                         RENAME_STOPS]))

        def no_core_file():
            # As Debian's shells start a command.
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

        for signal_number in signals:
            with self.subTest(signal=signal_number):
                child = subprocess.Popen(
                    [SCRIPT, "a.txt", "a.tsp"], cwd=self.work,
                    stderr=subprocess.PIPE, preexec_fn=no_core_file,
                    env=dict(os.environ, LD_PRELOAD=preload))
                try:
                    _, status = os.waitpid(child.pid, os.WUNTRACED)
                    self.assertTrue(os.WIFSTOPPED(status))
                    self.assertEqual(len(self.files()), 2, self.files())
                    child.send_signal(signal_number)
                    child.send_signal(signal.SIGCONT)
                    self.assertEqual(child.stderr.read(), b"")
                    self.assertEqual(child.wait(timeout=60), -signal_number)
                finally:
                    child.kill()
                    child.wait()
                    child.stderr.close()
                left = self.files()
                for name in left:
                    if name != "a.txt":
                        os.remove(os.path.join(self.work, name))
                self.assertEqual(left, ["a.txt"])


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    RENAME_STOPS = os.path.abspath(sys.argv.pop(1))
    links = tempfile.mkdtemp(prefix="to-tsplib-program-")
    SCRIPT = os.path.join(links, "to-tsplib")
    os.symlink(os.path.abspath(sys.argv.pop(1)), SCRIPT)
    try:
        unittest.main(verbosity=2)
    finally:
        shutil.rmtree(links)
