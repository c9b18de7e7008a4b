#!/usr/bin/env python3
"""The Windows build under wine, beside the native build.

With standard input redirected, gerador.exe must write the same a.txt, the
same messages and the same exit statuses as the native program; in a real
console (wine inside tmux) its key wait must behave as on Windows.

    python3 tests/windows_test.py build-win/gerador.exe build/gerador \
        build-win/gerador-batch.exe build/gerador-batch \
        build-win/gerador-tour.exe build/gerador-tour [test]

gerador-batch.exe must write the same files as the native gerador-batch,
and gerador-tour.exe say the same of them as the native gerador-tour.

Wine gets a prefix of its own in a temporary directory, and one wine server
kept for all the tests. The server outlives every program it runs, so what
wine prints goes to a file, never to a pipe that would have to be drained.
"""

import datetime
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

PROMPT = b"Digite o numero de cidades: "
# Each a bound on a wait that normally takes a fraction of it.
RUN_TIMEOUT = 120
CONSOLE_TIMEOUT = 60
POLL_INTERVAL = 0.1
WRITING_POLL_INTERVAL = 0.002
# Instances of TSPLIB by their coordinates, as published.
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
# How long the wait must hold after the rest of the count's line.
STILL_WAITING_FOR = 1.5

EXE = ""
NATIVE = ""
BATCH_EXE = ""
BATCH_NATIVE = ""
TOUR_EXE = ""
TOUR_NATIVE = ""
SCRATCH = ""
WINE_LOG = ""
WINE_ENV = {}


def setUpModule():
    global SCRATCH, WINE_LOG, WINE_ENV
    SCRATCH = tempfile.mkdtemp(prefix="gerador-wine-")
    prefix = os.path.join(SCRATCH, "prefix")
    os.mkdir(prefix)
    WINE_LOG = os.path.join(SCRATCH, "wine.log")
    WINE_ENV = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
    with open(WINE_LOG, "ab") as log:
        subprocess.run(["wineserver", "-p"], env=WINE_ENV, stdin=subprocess.DEVNULL,
                       stdout=log, stderr=log, check=True)
        # The new prefix is made once here, not inside the first test.
        subprocess.run(["wineboot", "-i"], env=WINE_ENV, stdin=subprocess.DEVNULL,
                       stdout=log, stderr=log, check=True, timeout=RUN_TIMEOUT)


def tearDownModule():
    with open(WINE_LOG, "ab") as log:
        subprocess.run(["wineserver", "-k"], env=WINE_ENV, stdout=log, stderr=log)
    shutil.rmtree(SCRATCH, ignore_errors=True)


def fresh_directory():
    return tempfile.mkdtemp(dir=SCRATCH)


def run(command, work, reply, env=None):
    """Runs command in work with reply as standard input.

    Returns (exit status, standard output with Windows line ends made
    Unix ones). Standard output and error go through files.
    """
    reply_path = os.path.join(work, "..", os.path.basename(work) + ".in")
    output_path = reply_path[:-3] + ".out"
    with open(reply_path, "wb") as f:
        f.write(reply)
    with open(reply_path, "rb") as stdin, open(output_path, "wb") as stdout, \
            open(WINE_LOG, "ab") as stderr:
        status = subprocess.run(command, cwd=work, env=env, stdin=stdin,
                                stdout=stdout, stderr=stderr,
                                timeout=RUN_TIMEOUT).returncode
    with open(output_path, "rb") as f:
        return status, f.read().replace(b"\r\n", b"\n")


def run_exe(work, reply):
    return run(["wine", EXE], work, reply, WINE_ENV)


def run_native(work, reply, second=0):
    """The native program with the clock frozen at the given second."""
    frozen = datetime.datetime.fromtimestamp(second, datetime.timezone.utc)
    return run(["faketime", "-f", frozen.strftime("%Y-%m-%d %H:%M:%S"), NATIVE],
               work, reply, dict(os.environ, TZ="UTC"))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def wait_for(condition, what, shown=lambda: b""):
    """Polls condition; on giving up, the failure shows what shown returns."""
    deadline = time.monotonic() + CONSOLE_TIMEOUT
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(f"gave up waiting for {what}: {shown()!r}")
        time.sleep(POLL_INTERVAL)


def in_line_mode(terminal):
    """Whether the terminal still edits lines itself (canonical mode)."""
    fd = os.open(terminal, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        return bool(termios.tcgetattr(fd)[3] & termios.ICANON)
    finally:
        os.close(fd)


class RedirectedInputTest(unittest.TestCase):

    def test_instances_are_the_native_bytes(self):
        # 1447 cities are filled and written by two threads.
        for reply in [b"0\n", b"1\n", b"5\n", b"1447\n"]:
            with self.subTest(reply=reply):
                # The seed is the clock's second: a run that starts and
                # ends within one second used that second.
                for _ in range(10):
                    work = fresh_directory()
                    before = int(time.time())
                    status, output = run_exe(work, reply)
                    after = int(time.time())
                    if before == after:
                        break
                self.assertEqual(before, after, "no run fell within one second")
                native = fresh_directory()
                expected = run_native(native, reply, before)
                self.assertEqual((status, output), expected)
                self.assertEqual(status, 0)
                self.assertEqual(read(os.path.join(work, "a.txt")),
                                 read(os.path.join(native, "a.txt")))

    def test_directory_named_a_txt_ends_the_run_before_the_prompt(self):
        work, native = fresh_directory(), fresh_directory()
        os.mkdir(os.path.join(work, "a.txt"))
        os.mkdir(os.path.join(native, "a.txt"))
        status, output = run_exe(work, b"3\n")
        self.assertEqual((status, output), (1, b"Erro ao abrir o arquivo\n"))
        self.assertEqual((status, output), run_native(native, b"3\n"))

    def test_refused_replies_are_reported_as_natively(self):
        for reply in [b"abc\n", b"-1\n", b""]:
            with self.subTest(reply=reply):
                work, native = fresh_directory(), fresh_directory()
                result = run_exe(work, reply)
                self.assertEqual(result,
                                 (1, PROMPT + b"Numero de cidades invalido\n"))
                self.assertEqual(result, run_native(native, reply))
                self.assertEqual(read(os.path.join(work, "a.txt")), b"")


    def test_second_run_is_refused_while_the_first_waits_at_its_prompt(self):
        # Either build first, either second: each sees the other's lock.
        exe, native = ["wine", EXE], [NATIVE]
        for first_command, second_command in [(exe, exe), (exe, native),
                                              (native, exe)]:
            with self.subTest(first=first_command[-1],
                              second=second_command[-1]):
                self.second_run_refused(first_command, second_command)

    def second_run_refused(self, first_command, second_command):
        work = fresh_directory()
        first_output = os.path.join(work, "..", "first.out")
        with open(first_output, "wb") as stdout, open(WINE_LOG, "ab") as stderr:
            first = subprocess.Popen(first_command, cwd=work, env=WINE_ENV,
                                     stdin=subprocess.PIPE, stdout=stdout,
                                     stderr=stderr)
        try:
            wait_for(lambda: read(first_output) == PROMPT,
                     "the first run's prompt", lambda: read(first_output))
            self.assertEqual(run(second_command, work, b"1000\n", WINE_ENV),
                             (1, b"Erro ao abrir o arquivo\n"))
            self.assertEqual(read(os.path.join(work, "a.txt")), b"")
            first.stdin.write(b"5\n")
            first.stdin.close()
            self.assertEqual(first.wait(timeout=RUN_TIMEOUT), 0)
        finally:
            if first.poll() is None:
                first.kill()
                first.wait()
        tokens = read(os.path.join(work, "a.txt")).split()
        self.assertEqual(tokens[0], b"5")
        self.assertEqual(len(tokens), 26)


class BatchTest(unittest.TestCase):

    def test_files_are_the_native_bytes(self):
        # 1447 cities are written by two threads.
        arguments = ["-s", "0,1765886400,4294967295", "-o", "out"]
        for form, counts in [("txt", "0,1,5,1447"), ("tsplib", "1,5,1447"),
                             ("tsplib-upper", "1,5,1447"),
                             ("npy", "0,1,5,1447")]:
            with self.subTest(form=form):
                work, native = fresh_directory(), fresh_directory()
                # An earlier file of a name is replaced, as on Linux.
                os.mkdir(os.path.join(work, "out"))
                earlier = "n5-s0." + {"txt": "txt", "npy": "npy"}.get(form,
                                                                     "tsp")
                with open(os.path.join(work, "out", earlier), "wb") as f:
                    f.write(b"earlier")
                command = ["-n", counts, "-f", form] + arguments
                self.made_alike(work, native, command)

    def test_families_are_the_native_bytes(self):
        # The clustered offsets take a square root and divisions of
        # doubles, the distances a square root: the same bits under wine.
        for family, form in [("uniform", "tsplib-coords"),
                             ("clustered", "tsplib-coords"),
                             ("clustered", "npy"), ("uniform", "txt"),
                             ("matrix:0-2147483647", "tsplib-upper"),
                             ("matrix:7-7", "txt")]:
            with self.subTest(family=family, form=form):
                work, native = fresh_directory(), fresh_directory()
                self.made_alike(work, native,
                                ["--family", family, "-n", "1,7,100,1447",
                                 "-s", "0,1765886400", "-f", form,
                                 "-o", "out"])
        work, native = fresh_directory(), fresh_directory()
        self.made_alike(work, native,
                        ["--family", "clustered", "-n", "60", "-s", "3",
                         "-f", "tsplib-coords", "--optimal", "-o", "out"])

    def test_seeds_drawn_listed_and_parted_are_the_native_files(self):
        for command in (["-n", "5,20", "-s", "random:3@5eed", "-f", "tsplib",
                         "--optimal"],
                        ["-n", "1000", "-s", "1000-1003", "--optimal",
                         "--part", "2/3"],
                        ["-n", "7", "-s", "@seeds.txt", "-f", "tsplib-upper"]):
            with self.subTest(command=command):
                work, native = fresh_directory(), fresh_directory()
                for folder in (work, native):
                    with open(os.path.join(folder, "seeds.txt"), "w") as f:
                        f.write("4294967295\n3,9-11\n")
                self.made_alike(work, native, command + ["-o", "out"])
                listed = [run(program + command + ["-o", "out", "--list"],
                              folder, b"", env)
                          for program, folder, env in (
                              (["wine", BATCH_EXE], work, WINE_ENV),
                              ([BATCH_NATIVE], native, None))]
                self.assertEqual(listed[0], listed[1])
                self.assertEqual(listed[0][0], 0)

    def made_alike(self, work, native, command):
        """gerador-batch.exe and the native one, each in its folder, make
        the same files in out/ and print the same paths."""
        status, output = run(["wine", BATCH_EXE] + command, work, b"",
                             WINE_ENV)
        expected = run([BATCH_NATIVE] + command, native, b"")
        self.assertEqual(status, 0)
        self.assertEqual(expected[0], 0)
        self.assertEqual(sorted(output.split()),
                         sorted(expected[1].split()))
        names = sorted(os.listdir(os.path.join(native, "out")))
        self.assertEqual(sorted(os.listdir(os.path.join(work, "out"))),
                         names)
        for name in names:
            self.assertEqual(read(os.path.join(work, "out", name)),
                             read(os.path.join(native, "out", name)),
                             name)

    def test_a_full_disk_is_named_as_natively(self):
        # A file system of 1 MiB, which instances of 1000 cities fill. With
        # two written at once, a write is often cut short, which Windows
        # reports as a success that wrote less: eight runs, so that such a
        # write comes.
        disk = fresh_directory()
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs",
                        disk], check=True)
        self.addCleanup(subprocess.run, ["umount", disk])
        full = re.compile(r"gerador-batch: out/n1000-s[1-4]\.txt: "
                          r"No space left on device")
        for name, command in [("exe", ["wine", BATCH_EXE]),
                              ("native", [BATCH_NATIVE])]:
            for attempt in range(8):
                with self.subTest(name=name, attempt=attempt):
                    shutil.rmtree(os.path.join(disk, "out"),
                                  ignore_errors=True)
                    done = subprocess.run(
                        command + ["-n", "1000", "-s", "1-4", "-j", "2", "-o",
                                   "out"], cwd=disk,
                        env=WINE_ENV if name == "exe" else None,
                        stdin=subprocess.DEVNULL, capture_output=True,
                        timeout=RUN_TIMEOUT)
                    self.assertEqual(done.returncode, 1)
                    said = [line.rstrip("\r") for line in
                            done.stderr.decode(errors="replace").splitlines()
                            if line.startswith("gerador-batch: ")]
                    self.assertEqual(len(said), 1, said)
                    self.assertRegex(said[0], full)
                    self.assertEqual(
                        [entry for entry in os.listdir(
                            os.path.join(disk, "out")) if entry[0] == "."],
                        [])

    def test_usage_error_as_natively(self):
        work, native = fresh_directory(), fresh_directory()
        command = ["-n", "5", "-s", "9-5"]
        status, _ = run(["wine", BATCH_EXE] + command, work, b"", WINE_ENV)
        self.assertEqual(status, 2)
        self.assertEqual(run([BATCH_NATIVE] + command, native, b"")[0], 2)
        self.assertEqual(os.listdir(work), [])


def messages(command, work, env=None):
    """The status and the program's own lines on standard error, where
    wine may add lines of its own."""
    done = subprocess.run(command, cwd=work, env=env, capture_output=True,
                          stdin=subprocess.DEVNULL, timeout=RUN_TIMEOUT)
    return done.returncode, [
        line for line in done.stderr.replace(b"\r\n", b"\n").splitlines()
        if line.startswith(b"gerador-")]


class MessageTest(unittest.TestCase):

    def test_a_folder_where_a_file_is_read_is_named_as_natively(self):
        work = fresh_directory()
        os.mkdir(os.path.join(work, "folder"))
        # gerador-tour's tour that is a folder is in TourTest below.
        for exe, native, command in (
                (BATCH_EXE, BATCH_NATIVE, ["-n", "1", "-s", "@folder"]),):
            with self.subTest(command=command):
                windows = messages(["wine", exe] + command, work, WINE_ENV)
                self.assertEqual(windows, messages([native] + command, work))
                self.assertIn(b"cannot read it: Is a directory",
                              windows[1][0])


class TourTest(unittest.TestCase):

    def test_checks_and_optimal_tours_are_the_native_ones(self):
        work, native = fresh_directory(), fresh_directory()
        for folder in (work, native):
            run([BATCH_NATIVE, "-n", "12,300", "-s", "1000", "-f", "tsplib",
                 "-o", "."], folder, b"")
            with open(os.path.join(folder, "list.txt"), "w") as f:
                f.write("12\n" + " ".join(map(str, range(12))) + "\n")
            with open(os.path.join(folder, "twice.tour"), "w") as f:
                f.write("TOUR_SECTION\n1 1\n")
            with open(os.path.join(folder, "n12-s1000.bare.tour"), "w") as f:
                f.write(" ".join(map(str, range(11, -1, -1))) + " 11\n")
            os.mkdir(os.path.join(folder, "folder"))
            for name in ("gr96.tsp", "att48.tsp", "ch150.tsp"):
                shutil.copy(os.path.join(DATA, name), folder)
        for command in (["n12-s1000.tsp", "list.txt", "twice.tour"],
                        ["n12-s1000.tsp", "folder"],
                        ["--tsv", "-j", "2", "."],
                        ["--summary", "."],
                        ["--tsv", "n12-s1000.tsp", "list.txt"],
                        ["--bound-iterations", "200", "n300-s1000.tsp"],
                        ["--optimal", "n12-s1000.tsp", "-o", "opt.tour"],
                        ["n12-s1000.tsp", "opt.tour"],
                        # The effort, counted alike on both, decides alike;
                        # TSPLIB's coordinates give the same distances.
                        ["--optimal", "--effort", "30", "n300-s1000.tsp"],
                        ["--optimal", "n300-s1000.tsp"],
                        # The LP's proofs, on Debian's Clp and on the one
                        # built from its sources for Windows.
                        ["--optimal", "gr96.tsp"],
                        ["--optimal", "att48.tsp"],
                        ["--optimal", "ch150.tsp", "-o", "ch150.tour"],
                        # By count and seed: held, as the file; computed,
                        # the floor cycle's tour; the two cheapest pairs
                        # in parts, put together.
                        ["-n", "12", "-s", "1000", "list.txt"],
                        ["--optimal", "-n", "30000", "-s", "7", "-o",
                         "seed.tour"],
                        ["-n", "30000", "-s", "7", "seed.tour"],
                        ["--two-cheapest", "-n", "300", "-s", "1000",
                         "--part", "1/2", "-o", "pairs-1.txt"],
                        ["--two-cheapest", "-n", "300", "-s", "1000",
                         "--part", "2/2"],
                        ["--two-cheapest", "-n", "300", "-s", "1000",
                         "--part", "2/2", "-o", "pairs-2.txt"],
                        ["--combine", "pairs-1.txt", "pairs-2.txt"],
                        # A family by seed: held, and above 20000 cities
                        # its points alone, a tour measured from them.
                        ["--optimal", "--family", "clustered", "-n", "80",
                         "-s", "3", "-o", "family.tour"],
                        ["--family", "uniform", "-n", "30000", "-s", "7",
                         "seed.tour"]):
            with self.subTest(command=command):
                exe = run(["wine", TOUR_EXE] + command, work, b"", WINE_ENV)
                expected = run([TOUR_NATIVE] + command, native, b"")
                self.assertEqual(exe, expected)
                if "folder" in command:
                    self.assertIn(b"folder: invalid: cannot read it: "
                                  b"Is a directory", exe[1])
        for name in ("opt.tour", "seed.tour", "pairs-1.txt", "ch150.tour",
                     "family.tour"):
            self.assertEqual(read(os.path.join(work, name)),
                             read(os.path.join(native, name)))
        self.assertIn(b"the LP with ", read(os.path.join(work, "ch150.tour")))


class ConsoleTest(unittest.TestCase):
    """gerador.exe in the console that wine makes of a tmux pane."""

    def setUp(self):
        # A tmux server of the test's own, with one session per run.
        self.tmux = ["tmux", "-L", "gerador-" + os.path.basename(fresh_directory())]
        self.addCleanup(subprocess.run, self.tmux + ["kill-server"],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def start(self, session, work, program=None, arguments=""):
        """Starts gerador.exe, or program, in work; returns where its status
        will be."""
        status_path = os.path.join(work, "..", session + ".status")
        wine = " ".join(f"{name}={WINE_ENV[name]}"
                        for name in ("WINEPREFIX", "WINEDEBUG"))
        command = (f"cd '{work}' && env {wine} wine '{program or EXE}' "
                   f"{arguments} 2>>'{WINE_LOG}'; echo $? > '{status_path}'")
        subprocess.run(self.tmux + ["new-session", "-d", "-s", session,
                                    "-x", "100", "-y", "20", command],
                       check=True)
        return status_path

    def screen(self, session):
        return subprocess.run(self.tmux + ["capture-pane", "-p", "-t", session],
                              capture_output=True).stdout

    def wait_for_prompt(self, session):
        """Waits until gerador.exe asks for the count and can be answered.

        Wine shows the prompt a moment before its console takes the pane's
        terminal out of line mode. Keys typed in that moment go through the
        terminal's line editing, which turns Enter into a line feed, and the
        console takes a line feed for Ctrl+J, not for the end of the line.
        """
        terminal = subprocess.run(
            self.tmux + ["display-message", "-p", "-t", session, "#{pane_tty}"],
            capture_output=True, check=True, text=True).stdout.strip()
        wait_for(lambda: PROMPT.rstrip() in self.screen(session) and
                 not in_line_mode(terminal), "the prompt",
                 lambda: self.screen(session))

    def send(self, session, *keys):
        subprocess.run(self.tmux + ["send-keys", "-t", session] + list(keys),
                       check=True)

    def test_rest_of_the_line_does_not_end_the_wait_a_key_does(self):
        for key in ["q", "F5"]:
            with self.subTest(key=key):
                session, work = "key-" + key, fresh_directory()
                status_path = self.start(session, work)
                self.wait_for_prompt(session)
                self.send(session, "5abc", "Enter")
                instance = os.path.join(work, "a.txt")
                wait_for(lambda: os.path.exists(instance) and
                         len(read(instance).split()) == 26, "the instance",
                         lambda: self.screen(session))
                time.sleep(STILL_WAITING_FOR)
                self.assertFalse(os.path.exists(status_path),
                                 "the rest of the line ended the wait")
                self.send(session, key)
                wait_for(lambda: os.path.exists(status_path), "the end")
                self.assertEqual(read(status_path).strip(), b"0")
                tokens = [int(token) for token in read(instance).split()]
                self.assertEqual(tokens[0], 5)
                matrix = tokens[1:]
                for i in range(5):
                    self.assertEqual(matrix[i * 5 + i], 0)
                    for j in range(i + 1, 5):
                        self.assertEqual(matrix[i * 5 + j], matrix[j * 5 + i])
                        self.assertTrue(45 <= matrix[i * 5 + j] <= 144)

    def test_ctrl_c_while_writing_leaves_the_file_empty(self):
        session, work = "ctrl-c", fresh_directory()
        status_path = self.start(session, work)
        self.wait_for_prompt(session)
        # 220 MB to write: Ctrl+C comes long before the end.
        self.send(session, "8000", "Enter")
        instance = os.path.join(work, "a.txt")
        deadline = time.monotonic() + CONSOLE_TIMEOUT
        while not (os.path.exists(instance) and os.path.getsize(instance) > 0):
            self.assertFalse(os.path.exists(status_path), "ended before writing")
            self.assertLess(time.monotonic(), deadline,
                            f"nothing written: {self.screen(session)!r}")
            time.sleep(WRITING_POLL_INTERVAL)
        self.send(session, "C-c")
        wait_for(lambda: os.path.exists(status_path), "the end")
        # Windows ends a process on Ctrl+C with STATUS_CONTROL_C_EXIT,
        # 0xC000013A, of which a Unix shell sees the low byte.
        self.assertEqual(read(status_path).strip(), b"58")
        self.assertEqual(os.path.getsize(instance), 0)

    def test_ctrl_c_mid_batch_removes_what_is_being_written(self):
        session, work = "batch-ctrl-c", fresh_directory()
        status_path = self.start(session, work, BATCH_EXE,
                                 "-n 1500 -s 1-40 -j 1 -o out")
        out = os.path.join(work, "out")

        def listed():
            return os.listdir(out) if os.path.isdir(out) else []

        def hidden():
            return [name for name in listed() if name.startswith(".")]

        # Held still once a file is in place and another is being written,
        # so that Ctrl+C lands mid-write however fast the machine is.
        deadline = time.monotonic() + CONSOLE_TIMEOUT
        while True:
            self.assertFalse(os.path.exists(status_path), "ended first")
            self.assertLess(time.monotonic(), deadline,
                            f"nothing written: {self.screen(session)!r}")
            if hidden() and len(listed()) > 2:
                # The program itself, not the tmux or shell that started it.
                pids = subprocess.run(
                    ["pgrep", "-f", r"^[^ ]*gerador-batch\.exe"],
                    capture_output=True, text=True).stdout
                stopped = [int(pid) for pid in pids.split()]
                for pid in stopped:
                    os.kill(pid, signal.SIGSTOP)
                if hidden():
                    break
                for pid in stopped:
                    os.kill(pid, signal.SIGCONT)
            time.sleep(WRITING_POLL_INTERVAL)
        self.assertTrue(stopped, "the program's process was not found")
        self.send(session, "C-c")
        for pid in stopped:
            os.kill(pid, signal.SIGCONT)
        wait_for(lambda: os.path.exists(status_path), "the end")
        self.assertEqual(read(status_path).strip(), b"58")
        self.assertEqual(hidden(), [])
        names = listed()
        self.assertTrue(0 < len(names) < 40, names)
        for name in names:
            self.assertEqual(len(read(os.path.join(out, name)).split()),
                             1 + 1500 * 1500, name)


if __name__ == "__main__":
    if len(sys.argv) < 7:
        sys.exit(__doc__)
    (EXE, NATIVE, BATCH_EXE, BATCH_NATIVE, TOUR_EXE,
     TOUR_NATIVE) = map(os.path.abspath, sys.argv[1:7])
    # Anything after the programs goes to unittest, such as a test's name.
    unittest.main(argv=sys.argv[:1] + sys.argv[7:], verbosity=2)
