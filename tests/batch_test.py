#!/usr/bin/env python3
"""gerador-batch end to end: the same bytes as gerador, the TSPLIB formats,
the seeds it takes, what it refuses, and what a failure or a signal leaves.

    batch_test.py GERADOR_BATCH GERADOR CLOSE_FAILS
"""

import datetime
import os
import pty
import re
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
BATCH = GERADOR = CLOSE_FAILS = FSYNC_COUNT = None

# No run of a program here should come near this; one that hangs is killed
# and fails its test.
CHILD_TIMEOUT = 600


def python_with_numpy():
    """This Python, or Debian's, whichever has numpy (tests/run.sh installs
    Debian's python3-numpy); without it, the test that needs it fails."""
    for python in [sys.executable, "/usr/bin/python3"]:
        if subprocess.run([python, "-c", "import numpy"],
                          capture_output=True,
                          timeout=CHILD_TIMEOUT).returncode == 0:
            return python
    return sys.executable


NUMPY_PYTHON = None


def run(args, cwd, **kwargs):
    return subprocess.run([BATCH] + args, cwd=cwd, capture_output=True,
                          stdin=subprocess.DEVNULL, timeout=CHILD_TIMEOUT,
                          **kwargs)


def end_child(process):
    """Kills a child that a failed test left running, and reaps it."""
    if process.poll() is None:
        process.send_signal(signal.SIGCONT)
        process.kill()
    process.wait()


def gerador_at(second, n, cwd):
    """a.txt as gerador writes it when started in that second (UTC)."""
    frozen = datetime.datetime.fromtimestamp(second, datetime.timezone.utc)
    # faketime preloads its library before a sanitized build's runtime,
    # which that runtime refuses unless told not to check.
    subprocess.run(["faketime", "-f", frozen.strftime("%Y-%m-%d %H:%M:%S"),
                    GERADOR], cwd=cwd, input=f"{n}\n".encode(),
                   env=dict(os.environ, TZ="UTC",
                            ASAN_OPTIONS="verify_asan_link_order=0"),
                   capture_output=True, check=True, timeout=CHILD_TIMEOUT)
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


def being_written(pid, folder):
    """The files of the folder that the process has open, named or not."""
    inside = os.path.realpath(folder) + os.sep
    found = []
    fds = f"/proc/{pid}/fd"
    for fd in os.listdir(fds) if os.path.isdir(fds) else []:
        try:
            target = os.readlink(os.path.join(fds, fd))
        except OSError:  # closed meanwhile
            continue
        if target.startswith(inside):
            found.append(target)
    return found


def writing_to_a_full_pipe(pid):
    """True while a thread of the process waits to write to a full pipe."""
    tasks = f"/proc/{pid}/task"
    for task in os.listdir(tasks) if os.path.isdir(tasks) else []:
        try:
            with open(os.path.join(tasks, task, "wchan")) as f:
                if "pipe_write" in f.read():
                    return True
        except OSError:  # ended meanwhile
            pass
    return False


def hold_mid_write(process, folder, in_place=1):
    """Holds the process still with SIGSTOP once `in_place` files are in the
    folder and another is being written, however fast the machine is."""
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        if (len(listed(folder)) - len(hidden_files(folder)) >= in_place
                and being_written(process.pid, folder)):
            process.send_signal(signal.SIGSTOP)
            if being_written(process.pid, folder):
                return
            process.send_signal(signal.SIGCONT)
        time.sleep(0.001)
    raise AssertionError("no file was seen being written")


# Runs the batch where the system has no /proc, as in a container without
# it: files can then not start unnamed, and take a hidden name at once.
NAMED_FILES = ["unshare", "--mount", "sh", "-c",
               'umount -l /proc && exec "$0" "$@"']
# A sanitized build needs /proc to end normally: there, only runs that end
# by a signal go without it.
SANITIZED = os.environ.get("GERADOR_SANITIZED") == "1"
ENDING_MODES = [False] if SANITIZED else [False, True]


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
                    [CONVERTER, f"n{n}-s77.txt", "-"],
                    cwd=self.work, capture_output=True, check=True,
                    timeout=CHILD_TIMEOUT).stdout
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

    def test_npy_is_the_matrix_numpy_loads(self):
        counts = "0,1,2,5,1100"
        for form in ["txt", "npy"]:
            done = run(["-n", counts, "-s", "5,4294967295", "-f", form],
                       self.work)
            self.assertEqual(done.returncode, 0, done.stderr)
        # numpy maps the file without reading it, and finds a.txt's matrix.
        check = """
import sys
import numpy
for name in sys.argv[1:]:
    d = numpy.load(name + ".npy", mmap_mode="r")
    with open(name + ".txt") as f:
        numbers = numpy.array(f.read().split(), dtype=numpy.int64)
    n = int(numbers[0])
    assert isinstance(d, numpy.memmap), name
    assert d.dtype == numpy.dtype("<i4") and d.shape == (n, n), name
    assert d.flags.c_contiguous, name
    assert (d == numpy.asarray(numbers[1:]).reshape(n, n)).all(), name
"""
        names = [f"n{n}-s{seed}" for n in counts.split(",")
                 for seed in [5, 4294967295]]
        done = subprocess.run([NUMPY_PYTHON, "-c", check] + names,
                              cwd=self.work, capture_output=True,
                              timeout=CHILD_TIMEOUT)
        self.assertEqual(done.returncode, 0, done.stderr.decode())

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
            (["-n", "5", "-s", "1", "-j", "4097"], "must be 1 to 4096"),
            # Once the last won, and two machines could make one part.
            (["-n", "5", "-s", "1-9", "--part", "1/3", "--part", "2/3"],
             "--part is given twice"),
            # A value never breaks the message's line.
            (["-n", "5", "-s", "1", "-f", "5\n"], "-f 5\\n: the formats"),
            (["-n", "5\x01", "-s", "1"], "'5\\x01' is not a count"),
            (["-n", "5", "-s", "1", "-o", "a\nb"], "may not hold a line break"),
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

    def test_repeats_are_made_once(self):
        cases = [
            (["-n", "3", "-s", "5-7", "-s", "7"], ["n3-s5", "n3-s6", "n3-s7"]),
            (["-n", "3,3", "-s", "9"], ["n3-s9"]),
            (["-n", "2", "-s", "4-5,6-7", "-s", "5"],
             ["n2-s4", "n2-s5", "n2-s6", "n2-s7"]),
        ]
        for args, names in cases:
            with self.subTest(args=args):
                folder = self.path(str(len(os.listdir(self.work))))
                done = run(args + ["-o", folder], self.work)
                self.assertEqual(done.returncode, 0, done.stderr)
                printed = done.stdout.decode().splitlines()
                self.assertEqual(sorted(printed), sorted(
                    os.path.join(folder, name + ".txt") for name in names))
                self.assertEqual(len(os.listdir(folder)), len(names))

    def test_every_path_printed_once_however_many(self):
        done = run(["-n", "1", "-s", "0-19999", "-o", "many"], self.work)
        self.assertEqual(done.returncode, 0, done.stderr)
        printed = done.stdout.decode().splitlines()
        self.assertEqual(len(printed), 20000)
        self.assertEqual(sorted(printed), sorted(
            os.path.join("many", name) for name in os.listdir(
                self.path("many"))))

    def test_a_failure_stops_the_next_instance(self):
        # A folder in the way of the third file: its rename fails, and with
        # one job nothing after it is started.
        os.makedirs(self.path("out", "n3-s3.txt"))
        done = run(["-n", "3", "-s", "1-5", "-j", "1", "-o", "out"],
                   self.work)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.decode().splitlines(), [
            "gerador-batch: out/n3-s3.txt: cannot put the file in place: "
            "Is a directory"])
        self.assertEqual(sorted(os.listdir(self.path("out"))),
                         ["n3-s1.txt", "n3-s2.txt", "n3-s3.txt"])
        self.assertEqual(done.stdout.decode().splitlines(),
                         ["out/n3-s1.txt", "out/n3-s2.txt"])

    def test_a_close_that_fails_leaves_nothing(self):
        # The close reports a failed writeback: the file is not put in place,
        # and no other is started.
        folder = self.path("closing")
        os.mkdir(folder)
        done = subprocess.run(
            [BATCH, "-n", "3,1100", "-s", "1", "-j", "1", "-o", folder],
            capture_output=True, stdin=subprocess.DEVNULL,
            env=dict(os.environ, LD_PRELOAD=CLOSE_FAILS, CLOSE_FAILS_IN=folder,
                     ASAN_OPTIONS="verify_asan_link_order=0"),
            timeout=CHILD_TIMEOUT)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.decode().splitlines(), [
            f"gerador-batch: {folder}/n3-s1.txt: Input/output error"])
        self.assertEqual(done.stdout, b"")
        self.assertEqual(os.listdir(folder), [])

    def test_sync_writes_the_same_files(self):
        for form in ["txt", "tsplib"]:
            with self.subTest(format=form):
                plain = run(["-n", "50,1100", "-s", "3-4", "-f", form, "-o",
                             "plain"], self.work)
                synced = run(["-n", "50,1100", "-s", "3-4", "-f", form, "-o",
                              "synced", "--sync"], self.work)
                self.assertEqual((plain.returncode, synced.returncode), (0, 0))
                names = sorted(os.listdir(self.path("plain")))
                self.assertEqual(sorted(os.listdir(self.path("synced"))),
                                 names)
                for name in names:
                    self.assertEqual(read(self.path("plain", name)),
                                     read(self.path("synced", name)))

    def test_sync_reaches_the_disk_for_each_file_and_its_name(self):
        # Each file is synced before it takes its name, and its folder
        # after: two a file with -S, none without.
        for flag, syncs in (([], 0), (["-S"], 6)):
            with self.subTest(flag=flag):
                count = self.path(f"fsyncs{len(flag)}")
                done = run(["-n", "5", "-s", "1-3", "-o", f"out{len(flag)}"]
                           + flag, self.work,
                           env=dict(os.environ, LD_PRELOAD=FSYNC_COUNT,
                                    FSYNC_COUNT=count,
                                    ASAN_OPTIONS="verify_asan_link_order=0"))
                self.assertEqual(done.returncode, 0, done.stderr)
                made = read(count) if os.path.exists(count) else b""
                self.assertEqual(len(made), syncs)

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
        # A link that reaches nothing once read "File exists".
        os.symlink("absent", self.path("dangling"))
        os.symlink("looping", self.path("looping"))
        for folder, cause in (("dangling", "it is a link to absent, which "
                                           "names no file"),
                              ("looping", "Too many levels of symbolic "
                                          "links")):
            done = run(["-n", "3", "-s", "1", "-o", folder], self.work)
            self.assertEqual((done.returncode, done.stderr.decode()),
                             (1, f"gerador-batch: cannot create the folder "
                                 f"{folder}: {cause}\n"))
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
                                  stderr=subprocess.PIPE,
                                  timeout=CHILD_TIMEOUT)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.decode(), "gerador-batch: cannot write "
                         "standard output: No space left on device\n")
        # A reader that quits ends the batch by SIGPIPE, as it ends any
        # command in a pipeline, with nothing half-written left.
        batch = subprocess.Popen([BATCH, "-n", "500", "-s", "1-300", "-o",
                                  "piped"], cwd=self.work,
                                 stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        self.addCleanup(end_child, batch)
        batch.stdout.readline()
        batch.stdout.close()
        self.assertEqual(batch.wait(timeout=60), -signal.SIGPIPE)
        self.assertEqual(batch.stderr.read(), b"")
        batch.stderr.close()
        self.assertEqual(hidden_files(self.path("piped")), [])

    def test_a_list_of_four_billion_lines_hears_every_stop(self):
        # Once it ran the whole list at full CPU: deaf to SIGINT and
        # SIGTERM, a closed pipe or a full disk said only at its end.
        every_seed = [BATCH, "-n", "1", "-s", "0-4294967295", "--list"]
        with open("/dev/full", "wb") as full:
            done = subprocess.run(every_seed, stdout=full,
                                  stderr=subprocess.PIPE,
                                  timeout=CHILD_TIMEOUT)
        self.assertEqual(done.stderr.decode(), "gerador-batch: cannot write "
                         "standard output: No space left on device\n")
        self.assertEqual(done.returncode, 1)
        for stop in ("pipe", signal.SIGINT, signal.SIGTERM):
            with self.subTest(stop=stop):
                batch = subprocess.Popen(every_seed, cwd=self.work,
                                         stdout=subprocess.PIPE,
                                         stderr=subprocess.PIPE)
                self.addCleanup(end_child, batch)
                self.assertEqual(batch.stdout.readline(), b"1\t0\tn1-s0.txt\n")
                if stop == "pipe":
                    batch.stdout.close()
                else:
                    batch.send_signal(stop)
                number = signal.SIGPIPE if stop == "pipe" else stop
                self.assertEqual(batch.wait(timeout=60), -number)
                self.assertEqual(batch.stderr.read(), b"")
                for stream in (batch.stdout, batch.stderr):
                    stream.close()
        self.assertEqual(os.listdir(self.work), [])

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
                self.addCleanup(end_child, batch)
                hold_mid_write(batch, folder)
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

    def test_a_signal_stops_the_optimal_searches_under_way(self):
        # Held still once an instance and its tour are in place and the
        # next is being made or searched: the signal ends the search, and
        # an instance whose search it stopped is not kept without its tour.
        for number in [signal.SIGINT, signal.SIGTERM]:
            with self.subTest(signal=number.name):
                folder = self.path(number.name)
                batch = subprocess.Popen(
                    [BATCH, "-n", "500", "-s", "1-20", "-j", "1", "-f",
                     "tsplib-upper", "--optimal", "-o", folder],
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                    stdin=subprocess.DEVNULL)
                self.addCleanup(end_child, batch)
                hold_mid_write(batch, folder, in_place=2)
                batch.send_signal(number)
                batch.send_signal(signal.SIGCONT)
                out, err = batch.communicate(timeout=60)
                self.assertEqual(batch.returncode, -number, err)
                self.assertEqual(hidden_files(folder), [])
                names = sorted(os.listdir(folder))
                instances = [name for name in names if name.endswith(".tsp")]
                self.assertTrue(0 < len(instances) < 20, names)
                self.assertEqual(names, sorted(
                    instances + [name[:-len(".tsp")] + ".opt.tour"
                                 for name in instances]))
                seed = instances[0][len("n500-s"):-len(".tsp")]
                done = run(["-n", "500", "-s", seed, "-f", "tsplib-upper",
                            "--optimal", "-o", "again"], self.work)
                self.assertEqual(done.returncode, 0, done.stderr)
                tour = f"n500-s{seed}.opt.tour"
                self.assertEqual(read(os.path.join(folder, tour)),
                                 read(self.path("again", tour)))

    def test_a_signal_stops_a_batch_whose_output_is_blocked(self):
        for number in [signal.SIGINT, signal.SIGTERM, signal.SIGHUP]:
            with self.subTest(signal=number.name):
                folder = self.path(number.name)
                reader, writer = os.pipe()
                self.addCleanup(os.close, reader)
                batch = subprocess.Popen(
                    [BATCH, "-n", "1", "-s", "0-4000000", "-j", "2", "-o",
                     folder], stdout=writer, stderr=subprocess.PIPE,
                    stdin=subprocess.DEVNULL)
                os.close(writer)
                self.addCleanup(end_child, batch)
                # Nobody reads the paths: once the pipe is full, printing
                # them blocks.
                deadline = time.monotonic() + 60
                while not writing_to_a_full_pipe(batch.pid):
                    if time.monotonic() > deadline:
                        self.fail("the paths never filled the pipe")
                    time.sleep(0.01)
                batch.send_signal(number)
                # Once stopped, it ends in well under a second; the test
                # waits far longer, for a loaded machine.
                try:
                    batch.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    self.fail("the batch went on after the signal")
                self.assertEqual(batch.returncode, -number)
                self.assertEqual(batch.stderr.read(), b"")
                batch.stderr.close()
                self.assertEqual(hidden_files(folder), [])
                names = os.listdir(folder)
                self.assertLess(len(names), 4000001)
                for name in names[:50]:
                    self.assertEqual(len(read(os.path.join(folder, name))), 4)

    def test_a_fault_signal_with_many_jobs_leaves_no_hidden_file(self):
        # Sent from outside, as a crash of one worker would raise it, while
        # eight workers create, name and remove files.
        for named in [False, True]:
            for number in [signal.SIGSEGV, signal.SIGABRT]:
                for n, in_place in [(1, 200), (2000, 2)]:
                    for attempt in range(3):
                        with self.subTest(named=named, signal=number.name,
                                          n=n, attempt=attempt):
                            folder = self.path(
                                f"{named}-{number.name}-{n}-{attempt}")
                            os.mkdir(folder)
                            batch = subprocess.Popen(
                                (NAMED_FILES if named else []) +
                                [BATCH, "-n", str(n), "-s", "0-4000000",
                                 "-j", "8", "-o", folder], cwd=folder,
                                stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL,
                                stdin=subprocess.DEVNULL)
                            self.addCleanup(end_child, batch)
                            deadline = time.monotonic() + 60
                            while (len(listed(folder)) < in_place and
                                   time.monotonic() < deadline):
                                time.sleep(0.001)
                            batch.send_signal(number)
                            self.assertEqual(batch.wait(timeout=60), -number)
                            self.assertEqual(hidden_files(folder), [])

    def test_a_folder_moved_mid_run_keeps_nothing_behind(self):
        for named in ENDING_MODES:
            with self.subTest(named=named):
                folder = self.path(f"moved-{named}")
                batch = subprocess.Popen(
                    (NAMED_FILES if named else []) +
                    [BATCH, "-n", "1500", "-s", "1-6", "-j", "2", "-o",
                     folder], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                    stdin=subprocess.DEVNULL)
                self.addCleanup(end_child, batch)
                hold_mid_write(batch, folder)
                os.rename(folder, folder + ".old")
                os.mkdir(folder)
                batch.send_signal(signal.SIGCONT)
                out, err = batch.communicate(timeout=60)
                self.assertEqual(batch.returncode, 0, err)
                # The files go on landing in the folder it holds.
                self.assertEqual(os.listdir(folder), [])
                self.assertEqual(sorted(os.listdir(folder + ".old")),
                                 [f"n1500-s{seed}.txt" for seed in range(1, 7)])
                self.assertEqual(len(out.decode().splitlines()), 6)

    def test_a_folder_closed_mid_run(self):
        # Run as an ordinary user, whom the folder's rights bind.
        as_nobody = ["setpriv", "--reuid=65534", "--regid=65534",
                     "--clear-groups"]
        cases = [
            (False, "cannot name the file in its folder: Permission denied"),
            (True, "cannot put the file in place: Permission denied; and "
                   "cannot remove the hidden file "),
        ]
        os.chmod(self.work, 0o755)
        for named, said in cases[:len(ENDING_MODES)]:
            with self.subTest(named=named):
                folder = self.path(f"closed-{named}")
                os.mkdir(folder)
                os.chown(folder, 65534, 65534)
                batch = subprocess.Popen(
                    (NAMED_FILES if named else []) + as_nobody +
                    [BATCH, "-n", "1500", "-s", "1-40", "-j", "1", "-o",
                     folder], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                    stdin=subprocess.DEVNULL)
                self.addCleanup(end_child, batch)
                hold_mid_write(batch, folder)
                os.chmod(folder, 0o500)
                batch.send_signal(signal.SIGCONT)
                out, err = batch.communicate(timeout=60)
                os.chmod(folder, 0o700)
                self.assertEqual(batch.returncode, 1)
                message = err.decode().splitlines()
                self.assertEqual(len(message), 1, message)
                self.assertIn(said, message[0])
                left = hidden_files(folder)
                if named:
                    # The message names the file it could not remove.
                    self.assertEqual(len(left), 1)
                    self.assertTrue(message[0].endswith(
                        os.path.join(folder, left[0]) + ": Permission denied"),
                        message)
                else:
                    self.assertEqual(left, [])

    def test_the_first_cause_is_the_one_said(self):
        with open("/dev/full", "wb") as full:
            done = subprocess.run(
                [BATCH, "-n", "1100,5000", "-s", "1", "-j", "2", "-o", "o"],
                cwd=self.work, stdout=full, stderr=subprocess.PIPE,
                stdin=subprocess.DEVNULL, timeout=CHILD_TIMEOUT)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.decode(), "gerador-batch: cannot write "
                         "standard output: No space left on device\n")
        self.assertEqual(hidden_files(self.path("o")), [])

    @unittest.skipIf(SANITIZED, "AddressSanitizer's shadow counts as data")
    def test_jobs_lowered_to_what_memory_holds(self):
        # Each instance of 20000 cities takes about 208 MB: one fits under
        # the limit on the process's data, two do not, whatever the machine.
        def limit_data():
            resource.setrlimit(resource.RLIMIT_DATA,
                               (320 << 20, 320 << 20))
        batch = subprocess.Popen(
            [BATCH, "-n", "20000", "-s", "1-2", "-j", "2", "-f",
             "tsplib-upper"], cwd=self.work, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
            preexec_fn=limit_data)
        self.addCleanup(end_child, batch)
        said = batch.stderr.readline().decode()
        batch.send_signal(signal.SIGTERM)
        batch.communicate(timeout=60)
        self.assertTrue(said.startswith("gerador-batch: -j 2 lowered to 1: "),
                        said)
        self.assertEqual(batch.returncode, -signal.SIGTERM)
        self.assertEqual(os.listdir(self.work), [])

        # Nor is it computed as it is written: no disk holds its file, so
        # it is refused at once, before it fills one.
        done = run(["-n", "2147483647", "-s", "5"], self.work)
        self.assertEqual(done.returncode, 1)
        self.assertTrue(done.stderr.startswith(
            b"gerador-batch: n2147483647-s5.txt: not enough memory: "),
            done.stderr)
        self.assertIn(b"; nor can it be computed as it is written: its file "
                      b"takes ", done.stderr)
        self.assertEqual(os.listdir(self.work), [])

    # AddressSanitizer reserves more address space than any limit leaves.
    if not SANITIZED:
        def test_jobs_lowered_to_what_the_address_space_holds(self):
            # Two instances of 200 MB fit, but not with the stacks and heaps
            # of their threads.
            def limit_address_space():
                resource.setrlimit(resource.RLIMIT_AS,
                                   (500000 * 1024, 500000 * 1024))
            done = run(["-n", "20000", "-s", "1-2", "-j", "2", "-f",
                        "tsplib-upper", "-o", "big"], self.work,
                       preexec_fn=limit_address_space)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertTrue(done.stderr.startswith(
                b"gerador-batch: -j 2 lowered to 1: "), done.stderr)
            self.assertEqual(sorted(os.listdir(self.path("big"))),
                             ["n20000-s1.tsp", "n20000-s2.tsp"])

    def on_a_terminal(self, args):
        """The batch's status, its standard output, and all that it drew on
        standard error, a terminal."""
        controller, terminal = pty.openpty()
        batch = subprocess.Popen(
            [BATCH] + args, cwd=self.work, stdout=subprocess.PIPE,
            stderr=terminal, stdin=subprocess.DEVNULL)
        self.addCleanup(end_child, batch)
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
        return batch.returncode, out, shown

    def test_progress_on_a_terminal_only(self):
        status, out, shown = self.on_a_terminal(
            ["-n", "1200", "-s", "1-6", "-j", "1"])
        self.assertEqual(status, 0)
        self.assertEqual(len(out.decode().splitlines()), 6)
        self.assertIn(b"/6 instances, ", shown)
        self.assertIn(b"6/6 instances", shown)
        # The last thing drawn is the line's erasure.
        self.assertRegex(shown, rb"\r +\r$")

    def test_progress_of_optimal_searches_counts_their_outcomes(self):
        # An effort that proves some of these and leaves others undecided.
        status, out, shown = self.on_a_terminal(
            ["-n", "60,300", "-s", "1-3", "-j", "1", "--optimal", "--effort",
             "3", "-o", "searched"])
        counts = re.findall(rb"6/6 instances, [^,]+ written, (\d+) proven, "
                            rb"(\d+) undecided, effort \d+", shown)
        self.assertTrue(counts, shown)
        proven, undecided = map(int, counts[-1])
        self.assertEqual(proven + undecided, 6)
        tours = [line for line in out.decode().splitlines()
                 if line.endswith(".opt.tour")]
        self.assertEqual(len(tours), proven)
        self.assertEqual(shown.count(b"undecided within the effort 3"),
                         undecided)
        self.assertEqual(status, 3 if undecided else 0)


if __name__ == "__main__":
    BATCH = os.path.abspath(sys.argv.pop(1))
    GERADOR = os.path.abspath(sys.argv.pop(1))
    CLOSE_FAILS = os.path.abspath(sys.argv.pop(1))
    FSYNC_COUNT = os.path.abspath(sys.argv.pop(1))
    NUMPY_PYTHON = python_with_numpy()
    unittest.main()
