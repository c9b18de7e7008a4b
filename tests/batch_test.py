#!/usr/bin/env python3
"""gerador-batch end to end: the same bytes as gerador, the TSPLIB formats,
the seeds it takes, what it refuses, and what a failure or a signal leaves.

    batch_test.py GERADOR_BATCH GERADOR
"""

import datetime
import os
import pty
import resource
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONVERTER = os.path.join(ROOT, "scripts", "to-tsplib")
BATCH = GERADOR = None


def run(args, cwd, **kwargs):
    return subprocess.run([BATCH] + args, cwd=cwd, capture_output=True,
                          stdin=subprocess.DEVNULL, **kwargs)


def gerador_at(second, n, cwd):
    """a.txt as gerador writes it when started in that second (UTC)."""
    frozen = datetime.datetime.fromtimestamp(second, datetime.timezone.utc)
    # faketime preloads its library before a sanitized build's runtime,
    # which that runtime refuses unless told not to check.
    subprocess.run(["faketime", "-f", frozen.strftime("%Y-%m-%d %H:%M:%S"),
                    GERADOR], cwd=cwd, input=f"{n}\n".encode(),
                   env=dict(os.environ, TZ="UTC",
                            ASAN_OPTIONS="verify_asan_link_order=0"),
                   capture_output=True, check=True)
    with open(os.path.join(cwd, "a.txt"), "rb") as f:
        return f.read()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def matrix_of_txt(text):
    numbers = [int(token) for token in text.split()]
    n = numbers[0]
    assert len(numbers) == 1 + n * n
    return [numbers[1 + i * n:1 + (i + 1) * n] for i in range(n)]


def tsplib_parts(text):
    """The header as a dict, and the lines of the section before EOF."""
    lines = text.decode().split("\n")
    start = lines.index("EDGE_WEIGHT_SECTION")
    assert lines[-2:] == ["EOF", ""], lines[-2:]
    header = dict(line.split(": ", 1) for line in lines[:start])
    return header, lines[start + 1:-2]


def listed(folder):
    return os.listdir(folder) if os.path.isdir(folder) else []


def hidden_files(folder):
    return [name for name in listed(folder) if name.startswith(".")]


class BatchTest(unittest.TestCase):

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="gerador-batch-")
        self.addCleanup(shutil.rmtree, self.work)

    def path(self, *names):
        return os.path.join(self.work, *names)

    def test_txt_is_what_gerador_writes_in_that_second(self):
        counts = [0, 1, 2, 3, 1023, 1024]
        for second in [0, 1, 1765886400, 4294967295]:
            with self.subTest(second=second):
                done = run(["-n", ",".join(map(str, counts)), "-s",
                            str(second), "-o", "out"], self.work)
                self.assertEqual(done.returncode, 0, done.stderr)
                for n in counts:
                    self.assertEqual(
                        read(self.path("out", f"n{n}-s{second}.txt")),
                        gerador_at(second, n, self.work), f"{n} cities")

    def test_tsplib_is_what_the_converter_writes(self):
        for n in [1, 2, 5, 1024]:
            with self.subTest(n=n):
                for form in ["txt", "tsplib"]:
                    done = run(["-n", str(n), "-s", "77", "-f", form],
                               self.work)
                    self.assertEqual(done.returncode, 0, done.stderr)
                converted = subprocess.run(
                    [sys.executable, CONVERTER, f"n{n}-s77.txt", "-"],
                    cwd=self.work, capture_output=True, check=True).stdout
                header, rows = tsplib_parts(read(self.path(f"n{n}-s77.tsp")))
                self.assertEqual(rows, tsplib_parts(converted)[1])
                cities = "1 city" if n == 1 else f"{n} cities"
                bound = "" if n == 1 else f", every tour at least {45 * n}"
                self.assertEqual(header, {
                    "NAME": f"n{n}-s77", "TYPE": "TSP",
                    "COMMENT": f"gerador instance, seed 77, {cities}{bound}",
                    "DIMENSION": str(n), "EDGE_WEIGHT_TYPE": "EXPLICIT",
                    "EDGE_WEIGHT_FORMAT": "FULL_MATRIX"})

    def test_upper_row_parsed_back_is_the_matrix(self):
        for n in [1, 2, 7, 300]:
            with self.subTest(n=n):
                for form in ["txt", "tsplib-upper"]:
                    done = run(["-n", str(n), "-s", "4242", "-f", form],
                               self.work)
                    self.assertEqual(done.returncode, 0, done.stderr)
                header, rows = tsplib_parts(
                    read(self.path(f"n{n}-s4242.tsp")))
                self.assertEqual(header["EDGE_WEIGHT_FORMAT"], "UPPER_ROW")
                matrix = matrix_of_txt(read(self.path(f"n{n}-s4242.txt")))
                self.assertEqual(
                    [[int(v) for v in row.split(" ")] for row in rows],
                    [matrix[i][i + 1:] for i in range(n - 1)])

    def test_seeds_as_ranges_lists_and_random(self):
        with open(self.path("n3-s6.txt"), "wb") as f:
            f.write(b"an earlier file of that name " * 10)
        os.umask(umask := os.umask(0))
        done = run(["-n", "3", "-s", "5-7,10", "-s", "6", "-j", "3"],
                   self.work)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, b"")
        names = sorted(f"n3-s{seed}.txt" for seed in [5, 6, 7, 10])
        self.assertEqual(sorted(done.stdout.decode().splitlines()), names)
        self.assertEqual(sorted(os.listdir(self.work)), names)
        self.assertEqual(read(self.path("n3-s6.txt")),
                         gerador_at(6, 3, self.work))
        self.assertEqual(os.stat(self.path("n3-s5.txt")).st_mode & 0o777,
                         0o666 & ~umask)

        done = run(["-n", "2", "-s", "random:25", "-o", "drawn"], self.work)
        self.assertEqual(done.returncode, 0, done.stderr)
        printed = done.stdout.decode().splitlines()
        files = os.listdir(self.path("drawn"))
        self.assertEqual(len(files), 25)
        self.assertEqual(sorted(printed),
                         sorted(os.path.join("drawn", f) for f in files))
        seeds = [int(name[len("n2-s"):-len(".txt")]) for name in files]
        # 25 seeds drawn from 2^32 all below 2^31 would be a 1 in 2^25 chance.
        self.assertTrue(any(seed >= 2**31 for seed in seeds), seeds)
        for seed in seeds[:3]:
            self.assertEqual(read(self.path("drawn", f"n2-s{seed}.txt")),
                             gerador_at(seed, 2, self.work))

    def test_usage_errors_touch_nothing(self):
        cases = [
            ([], "no count of cities"),
            (["-n", "5"], "no seed"),
            (["-s", "1"], "no count of cities"),
            (["-n", "x", "-s", "1"], "'x' is not a count"),
            (["-n", "-1", "-s", "1"], "'-1' is not a count"),
            (["-n", "2147483648", "-s", "1"], "not a count"),
            (["-n", "5,,6", "-s", "1"], "'' is not a count"),
            (["-n", "5", "-s", "4294967296"], "not a seed"),
            (["-n", "5", "-s", "9-5"], "the range 9-5 ends before it starts"),
            (["-n", "5", "-s", "1-"], "not a seed"),
            (["-n", "5", "-s", "random:0"], "random:K takes"),
            (["-n", "5", "-s", "random:x"], "random:K takes"),
            (["-n", "5", "-s", "1", "-f", "csv"], "the formats are"),
            (["-n", "5", "-s", "1", "-j", "0"], "-j 0"),
            (["-n", "5", "-s", "1", "-q"], "unknown option '-q'"),
            (["-n", "5", "-s", "1", "extra"], "unknown option 'extra'"),
            (["-n", "5", "-s"], "-s needs a value"),
            (["-n", "0", "-s", "1", "-f", "tsplib"], "at least one city"),
        ]
        for args, fault in cases:
            with self.subTest(args=args):
                done = run(args, self.work)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, b"")
                lines = done.stderr.decode().splitlines()
                self.assertEqual(len(lines), 2, lines)
                self.assertTrue(lines[0].startswith("gerador-batch: "))
                self.assertIn(fault, lines[0])
                self.assertTrue(lines[1].startswith("usage: gerador-batch "))
                self.assertEqual(os.listdir(self.work), [])

    def test_help(self):
        for flag in ["-h", "--help"]:
            done = run(["-n", "5", flag], self.work)
            self.assertEqual(done.returncode, 0)
            self.assertTrue(done.stdout.startswith(b"usage: gerador-batch"))
            self.assertIn(b"tsplib-upper", done.stdout)
            self.assertEqual(done.stderr, b"")
            self.assertEqual(os.listdir(self.work), [])

    def test_a_folder_that_cannot_be_made_or_written(self):
        with open(self.path("plain"), "wb"):
            pass
        done = run(["-n", "3", "-s", "1", "-o", "plain/sub"], self.work)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.decode().splitlines(),
                         ["gerador-batch: cannot create the folder plain/sub: "
                          "Not a directory"])
        # Not even root may create a file in /proc.
        done = run(["-n", "3", "-s", "1", "-o", "/proc/self"], self.work)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, b"")
        said = done.stderr.decode().splitlines()
        self.assertEqual(len(said), 1, said)
        self.assertTrue(said[0].startswith(
            "gerador-batch: /proc/self/n3-s1.txt: cannot create a file in "
            "its folder: "), said)

    def test_a_standard_output_that_fails_or_closes(self):
        with open("/dev/full", "wb") as full:
            done = subprocess.run([BATCH, "-n", "5", "-s", "1-3"],
                                  cwd=self.work, stdout=full,
                                  stderr=subprocess.PIPE)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.decode(), "gerador-batch: cannot write "
                         "standard output: No space left on device\n")
        # A reader that quits ends the batch by SIGPIPE, as it ends any
        # command in a pipeline, with nothing half-written left.
        batch = subprocess.Popen([BATCH, "-n", "500", "-s", "1-300", "-o",
                                  "piped"], cwd=self.work,
                                 stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        batch.stdout.readline()
        batch.stdout.close()
        self.assertEqual(batch.wait(timeout=60), -signal.SIGPIPE)
        self.assertEqual(batch.stderr.read(), b"")
        batch.stderr.close()
        self.assertEqual(hidden_files(self.path("piped")), [])

    def test_file_size_limit_leaves_no_partial_file(self):
        # 1100 cities: filled by a thread of its own while it is written.
        def limit_file_size():
            resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 20, 1 << 20))
        done = run(["-n", "100,1100", "-s", "1-3", "-j", "1", "-o", "out"],
                   self.work, preexec_fn=limit_file_size)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.decode().splitlines(),
                         ["gerador-batch: out/n1100-s1.txt: File too large"])
        whole = [f"n100-s{seed}.txt" for seed in [1, 2, 3]]
        self.assertEqual(sorted(os.listdir(self.path("out"))), whole)
        self.assertEqual(sorted(done.stdout.decode().splitlines()),
                         [os.path.join("out", name) for name in whole])
        for seed in [1, 2, 3]:
            self.assertEqual(read(self.path("out", f"n100-s{seed}.txt")),
                             gerador_at(seed, 100, self.work))

    def test_a_signal_mid_batch_removes_what_is_being_written(self):
        for number in [signal.SIGINT, signal.SIGTERM, signal.SIGHUP]:
            with self.subTest(signal=number.name):
                folder = self.path(number.name)
                batch = subprocess.Popen(
                    [BATCH, "-n", "1500", "-s", "1-40", "-j", "2", "-o",
                     folder], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                    stdin=subprocess.DEVNULL)
                self.addCleanup(batch.kill)
                # Held still once a file is in place and another is being
                # written, so that the signal lands mid-write however fast
                # the machine is.
                deadline = time.monotonic() + 60
                while time.monotonic() < deadline:
                    if hidden_files(folder) and len(listed(folder)) > 2:
                        batch.send_signal(signal.SIGSTOP)
                        if hidden_files(folder):
                            break
                        batch.send_signal(signal.SIGCONT)
                    time.sleep(0.001)
                else:
                    self.fail("no file was seen being written")
                batch.send_signal(number)
                batch.send_signal(signal.SIGCONT)
                out, err = batch.communicate(timeout=60)
                self.assertEqual(batch.returncode, -number, err)
                self.assertEqual(hidden_files(folder), [])
                names = sorted(os.listdir(folder))
                self.assertTrue(0 < len(names) < 40, names)
                self.assertEqual(sorted(out.decode().splitlines()),
                                 [os.path.join(folder, name) for name in names])
                for name in names:
                    seed = int(name[len("n1500-s"):-len(".txt")])
                    done = run(["-n", "1500", "-s", str(seed), "-o", "again"],
                               self.work)
                    self.assertEqual(done.returncode, 0)
                    self.assertEqual(read(os.path.join(folder, name)),
                                     read(self.path("again", name)), name)

    def test_jobs_lowered_to_what_memory_holds(self):
        with open("/proc/meminfo") as f:
            memory = int(f.readline().split()[1]) * 1024
        # Each instance takes n^2/2 bytes: one fits, two do not.
        n = int((2 * 0.7 * memory) ** 0.5)
        batch = subprocess.Popen(
            [BATCH, "-n", str(n), "-s", "1-2", "-j", "2", "-f",
             "tsplib-upper"], cwd=self.work, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        said = batch.stderr.readline().decode()
        batch.send_signal(signal.SIGTERM)
        batch.communicate(timeout=60)
        self.assertTrue(said.startswith("gerador-batch: -j 2 lowered to 1: "),
                        said)
        self.assertEqual(batch.returncode, -signal.SIGTERM)
        self.assertEqual(os.listdir(self.work), [])

        done = run(["-n", "2147483647", "-s", "5"], self.work)
        self.assertEqual(done.returncode, 1)
        self.assertTrue(done.stderr.startswith(
            b"gerador-batch: n2147483647-s5.txt: not enough memory: "),
            done.stderr)
        self.assertEqual(os.listdir(self.work), [])

    def test_progress_on_a_terminal_only(self):
        controller, terminal = pty.openpty()
        batch = subprocess.Popen(
            [BATCH, "-n", "1200", "-s", "1-6", "-j", "1"], cwd=self.work,
            stdout=subprocess.PIPE, stderr=terminal, stdin=subprocess.DEVNULL)
        os.close(terminal)
        shown = b""
        while True:
            ready, _, _ = select.select([controller], [], [], 60)
            if not ready:
                break
            try:
                part = os.read(controller, 4096)
            except OSError:  # the terminal's other side is closed
                break
            if not part:
                break
            shown += part
        os.close(controller)
        out, _ = batch.communicate(timeout=60)
        self.assertEqual(batch.returncode, 0)
        self.assertEqual(len(out.decode().splitlines()), 6)
        self.assertIn(b"/6 instances, ", shown)
        self.assertIn(b"6/6 instances", shown)
        # The last thing drawn is the line's erasure.
        self.assertRegex(shown, rb"\r +\r$")


if __name__ == "__main__":
    BATCH = os.path.abspath(sys.argv.pop(1))
    GERADOR = os.path.abspath(sys.argv.pop(1))
    unittest.main()
