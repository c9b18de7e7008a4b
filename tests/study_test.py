#!/usr/bin/env python3
"""A study as the recipes run it: examples/study-part.sh with solvers that
fail, hang, write nothing or a wrong tour, and python3 -m gerador.report
on its rows.

    study_test.py BUILD_DIR

The package must be importable (PYTHONPATH=BUILD_DIR/python).
"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest

from tsp_oracle import length_of, matrix_of_txt, shortest_by_subsets

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = ""
# No run here should come near this; one that hangs is killed and fails.
CHILD_TIMEOUT = 600
COLUMNS = ["instance", "n", "seed", "tour", "valid", "length", "bound", "gap",
           "gap_percent", "optimal", "proof", "fault", "status", "seconds",
           "optimum", "optimum_gap"]

# The stand-in solver: what it does depends on the instance's seed, so that
# every ending of a solver comes up in one part; those that do not hang take
# milliseconds, far inside TIMEOUT's 5 s even on a loaded machine. It notes
# its process id, so that the test can see that a hung one was stopped.
SOLVER = r"""#!/bin/bash
echo "solving $1"
seed=${1##*-s}; seed=${seed%.tsp}
n=$(sed -n 's/^DIMENSION: //p' "$1")
case $((seed % 5)) in
  0) exit 3 ;;
  1) echo $$ > "$PIDS/$seed"; exec sleep 1000 ;;
  2) exit 0 ;;
  3) { echo "$n"; seq 0 $((n - 1)); echo 0; echo 1; } > "$2" ;;
  *) seq $((n - 1)) -1 0 > "$2" ;;
esac
"""


def status_of(seed):
    return {0: "failed 3", 1: "timeout", 2: "invalid", 3: "invalid"}.get(
        seed % 5, "ok")


def rows_of(text):
    lines = text.splitlines()
    return lines[0].split("\t"), [dict(zip(COLUMNS, line.split("\t")))
                                  for line in lines[1:]]


class StudyPartTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.addCleanup(self.work.cleanup)
        self.dir = self.work.name
        self.pids = os.path.join(self.dir, "pids")
        self.temporary = os.path.join(self.dir, "tmp")
        os.mkdir(self.pids)
        os.mkdir(self.temporary)
        solver = os.path.join(self.dir, "stand-in")
        with open(solver, "w") as f:
            f.write(SOLVER)
        os.chmod(solver, 0o755)
        # The build under test, not the one beside examples/.
        self.env = dict(os.environ, GERADOR_BIN=BUILD, SOLVER="./stand-in",
                        COUNTS="8,9", SEEDS="10-19", TIMEOUT="5",
                        PIDS=self.pids, TMPDIR=self.temporary)

    def study(self, *args):
        done = subprocess.run(
            ["bash", os.path.join(ROOT, "examples", "study-part.sh"), *args],
            cwd=self.dir, env=self.env, capture_output=True, text=True,
            timeout=CHILD_TIMEOUT)
        return done

    def test_every_instance_gets_a_row_whatever_the_solver_does(self):
        header = self.study("--header")
        done = self.study("2", "3")
        self.assertEqual(done.returncode, 0, done.stderr)
        planned = subprocess.run(
            [os.path.join(BUILD, "gerador-batch"), "-n", "8,9", "-s", "10-19",
             "-f", "tsplib-upper", "--part", "2/3", "--list"], capture_output=True, text=True,
            check=True, timeout=CHILD_TIMEOUT).stdout.splitlines()
        columns, rows = rows_of(header.stdout + done.stdout)
        self.assertEqual(columns, COLUMNS)
        self.assertEqual([(row["n"], row["seed"], row["instance"])
                          for row in rows],
                         [tuple(line.split("\t")[:3]) for line in planned])
        self.assertEqual({status_of(int(row["seed"])) for row in rows},
                         {"failed 3", "timeout", "invalid", "ok"})
        reference = os.path.join(self.dir, "reference")
        subprocess.run([os.path.join(BUILD, "gerador-batch"), "-n", "8,9",
                        "-s", "10-19", "-o", reference], check=True,
                       capture_output=True, timeout=CHILD_TIMEOUT)
        for row in rows:
            seed, n = int(row["seed"]), int(row["n"])
            with self.subTest(seed=seed, n=n):
                matrix = matrix_of_txt(os.path.join(
                    reference, f"n{n}-s{seed}.txt"))
                optimum = shortest_by_subsets(matrix)
                self.assertEqual(row["status"], status_of(seed))
                self.assertEqual(row["tour"], f"n{n}-s{seed}.stand-in.tour")
                self.assertEqual((row["bound"], row["optimum"]),
                                 (str(optimum), str(optimum)))
                seconds = float(row["seconds"])
                if row["status"] == "timeout":
                    self.assertGreaterEqual(seconds, 5)
                if row["status"] == "ok":
                    length = length_of(matrix, list(range(n - 1, -1, -1)))
                    self.assertEqual(
                        (row["valid"], row["length"], row["optimum_gap"]),
                        ("yes", str(length), str(length - optimum)))
                elif row["status"] == "invalid":
                    self.assertEqual(row["valid"], "no")
                    self.assertNotEqual(row["fault"], "")
                else:
                    self.assertEqual((row["valid"], row["length"]), ("", ""))
        # The hung solvers were stopped, and the part left no file.
        for name in os.listdir(self.pids):
            with open(os.path.join(self.pids, name)) as f:
                pid = int(f.read())
            with self.assertRaises(ProcessLookupError):
                os.kill(pid, 0)
        self.assertEqual(os.listdir(self.temporary), [])
        self.assertIn("solving n8-s", done.stderr)

    def test_the_wrapper_examples(self):
        # Stand-ins for LKH, which reads its parameter file, and for a
        # solver that prints its tour, each answering with a closed tour.
        lkh = r"""#!/bin/bash
cat "$1" >> "$(dirname "$0")/parameters"
problem=$(sed -n 's/^PROBLEM_FILE = //p' "$1")
tour=$(sed -n 's/^TOUR_FILE = //p' "$1")
n=$(sed -n 's/^DIMENSION: //p' "$problem")
{ echo "TYPE : TOUR"; echo TOUR_SECTION; seq 1 "$n"; echo -1; } > "$tour"
"""
        printer = r"""#!/bin/bash
n=$(sed -n 's/^DIMENSION: //p' "$1")
seq 0 $((n - 1)); echo 0
"""
        solvers = os.path.join(ROOT, "examples", "solvers")
        for name, text, variable, wrapper in (
                ("LKH", lkh, "LKH", "parameter-file.sh"),
                ("printer", printer, "PRINTER", "prints-tour.sh")):
            with self.subTest(wrapper=wrapper):
                path = os.path.join(self.dir, name)
                with open(path, "w") as f:
                    f.write(text)
                os.chmod(path, 0o755)
                self.env.update({"SOLVER": os.path.join(solvers, wrapper),
                                 "NAME": name, variable: path,
                                 "SEEDS": "1-3"})
                done = self.study("1", "1")
                self.assertEqual(done.returncode, 0, done.stderr)
                rows = rows_of(self.study("--header").stdout +
                               done.stdout)[1]
                self.assertEqual(len(rows), 6)
                for row in rows:
                    self.assertEqual((row["status"], row["valid"]),
                                     ("ok", "yes"), row)
                    self.assertTrue(row["tour"].endswith(f".{name}.tour"))
        # A trial count and a seed reach the solver: by default the
        # instance's cities and 1, so that a study repeats.
        with open(os.path.join(self.dir, "parameters")) as f:
            given = f.read()
        self.assertEqual(given.count("RUNS = 1\n"), 6)
        self.assertEqual(given.count("SEED = 1\n"), 6)
        self.assertEqual(given.count("MAX_TRIALS = 8\n"), 3)
        self.assertEqual(given.count("MAX_TRIALS = 9\n"), 3)
        self.env.update({"SOLVER": os.path.join(solvers, "parameter-file.sh"),
                         "NAME": "LKH", "TRIALS": "50", "SOLVER_SEED": "7",
                         "SEEDS": "1"})
        done = self.study("1", "1")
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.dir, "parameters")) as f:
            given = f.read()[len(given):]
        self.assertEqual(given.count("MAX_TRIALS = 50\nSEED = 7\n"), 2)
        self.assertEqual(os.listdir(self.temporary), [])

    def test_usage_and_a_missing_solver(self):
        done = self.study("1")
        self.assertEqual(done.returncode, 2)
        self.assertIn("usage:", done.stderr)
        self.env["SOLVER"] = "./no-such-solver"
        done = self.study("1", "1")
        self.assertEqual((done.returncode, done.stdout), (2, ""))
        self.assertIn("SOLVER ./no-such-solver: no such program", done.stderr)
        # Without SOLVER, the stand-in answers, and says so.
        del self.env["SOLVER"]
        done = self.study("1", "1")
        self.assertEqual(done.returncode, 0, done.stderr)
        rows = done.stdout.splitlines()
        self.assertEqual(len(rows), 20)
        self.assertTrue(all(".in-order.tour\tyes\t" in row for row in rows),
                        rows)
        self.assertRegex(done.stderr, r"no SOLVER given: the stand-in "
                         r"\S*examples/solvers/in-order\.sh answers")
        self.env["GERADOR_BIN"] = self.dir
        done = self.study("1", "1")
        self.assertEqual((done.returncode, done.stdout), (2, ""))
        self.assertIn(f"GERADOR_BIN {self.dir} holds no gerador-batch",
                      done.stderr)


def run_module(module, folder, args, env=None):
    """python3 -m module args, in folder, its output as text."""
    return subprocess.run([sys.executable, "-m", module, *args], cwd=folder,
                          capture_output=True, text=True, env=env,
                          timeout=CHILD_TIMEOUT)


def without_matplotlib(folder):
    """An environment whose Python cannot import matplotlib."""
    hidden = os.path.join(folder, "no-matplotlib")
    os.makedirs(os.path.join(hidden, "matplotlib"), exist_ok=True)
    with open(os.path.join(hidden, "matplotlib", "__init__.py"), "w") as f:
        f.write("raise ImportError('hidden for the test')\n")
    return dict(os.environ, PYTHONPATH=hidden + os.pathsep +
                os.environ.get("PYTHONPATH", ""))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", head
    return struct.unpack(">II", head[16:24])


class ReportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        cls.dir = cls.work.name
        study = os.path.join(cls.dir, "study")
        subprocess.run([os.path.join(BUILD, "gerador-batch"), "-n", "8,12,20",
                        "-s", "1-4", "-f", "tsplib-upper", "--optimal", "-o",
                        study], check=True, capture_output=True,
                       timeout=CHILD_TIMEOUT)
        for name in sorted(os.listdir(study)):
            if name.endswith(".tsp"):
                n = int(name[1:name.index("-")])
                seed = int(name[name.index("-s") + 2:-4])
                cities = list(range(n))
                if seed == 2:
                    cities[0] = 1  # invalid
                with open(os.path.join(study, name[:-4] + ".order.tour"),
                          "w") as f:
                    f.write(" ".join(map(str, cities)) + "\n")
        cls.tsv = os.path.join(cls.dir, "study.tsv")
        with open(cls.tsv, "w") as f:
            subprocess.run([os.path.join(BUILD, "gerador-tour"), "--tsv",
                            "study"], cwd=cls.dir, stdout=f,
                           timeout=CHILD_TIMEOUT)
        cls.summary = subprocess.run(
            [os.path.join(BUILD, "gerador-tour"), "--summary", "--tsv",
             "study"], cwd=cls.dir, capture_output=True, text=True,
            timeout=CHILD_TIMEOUT).stdout

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def report(self, *args, env=None):
        return run_module("gerador.report", self.dir, args, env)

    def test_markdown_table_is_the_summary(self):
        done = self.report("study.tsv", "--markdown")
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.splitlines()
        self.assertRegex(lines[1], r"^\|(---:\|)+$")
        table = [[cell.strip() for cell in line.strip("|").split("|")]
                 for line in lines[:1] + lines[2:]]
        self.assertEqual(table, [line.split("\t")
                                 for line in self.summary.splitlines()])
        # A row for each family, size and solver: the tours in order, and the
        # optimal tours of gerador-batch.
        self.assertEqual([row[:3] for row in table[1:]],
                         [["gerador", n, name] for n in ("8", "12", "20")
                          for name in ("opt", "order")])
        self.assertFalse(os.path.exists(os.path.join(self.dir, "study.png")))

    def test_the_picture_is_drawn(self):
        for name, check in (("picture.png", png_size),
                            ("picture.svg", None)):
            done = self.report("study.tsv", "study.tsv", "-o", name)
            self.assertEqual((done.returncode, done.stderr), (0, ""))
            path = os.path.join(self.dir, name)
            if check:
                self.assertEqual(check(path), (1000, 400))
            else:
                with open(path) as f:
                    self.assertIn("<svg", f.read(2000))
        done = self.report("study.tsv")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(png_size(os.path.join(self.dir, "study.png")),
                         (1000, 400))

    def test_gaps_are_to_the_optimum_and_no_series_hides_another(self):
        # Once the gaps were to the bound where the optimum was proven, and
        # "opt" was drawn exactly over the solver's series.
        from gerador import report
        row = {"instance": "s/n9-s1.tsp", "n": 9, "valid": "yes",
               "length": 100, "bound": 98, "optimum": "100", "seconds": "2.5"}
        rows = [dict(row, tour="s/n9-s1.lk.tour"),
                dict(row, tour="s/n9-s1.opt.tour", seconds=""),
                dict(row, tour="s/n9-s1.two.tour", optimum="", length=99)]
        by_name = report.series(rows)
        self.assertEqual(by_name["lk"][9], {"gaps": [0.0], "tours": 1,
                                            "optimal": 1, "seconds": [2.5]})
        self.assertEqual(by_name["two"][9]["gaps"], [100 / 98])
        self.assertEqual(by_name["two"][9]["optimal"], 0)
        places = [report.apart([9], k, 3)[0] for k in range(3)]
        self.assertEqual(len(set(places)), 3)
        self.assertAlmostEqual(places[1], 9)
        # Rows with the solver's seconds get a third panel, for its time.
        timed = os.path.join(self.dir, "timed.png")
        report.draw(rows, timed)
        self.assertEqual(png_size(timed), (1500, 400))

    def test_without_matplotlib_one_line_and_status_1(self):
        env = without_matplotlib(self.dir)
        done = self.report("study.tsv", "-o", "none.png", env=env)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.count("\n"), 1, done.stderr)
        self.assertIn("python3-matplotlib", done.stderr)
        done = self.report("study.tsv", "--markdown", env=env)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_instances_not_checked_are_named_and_left_out(self):
        with open(self.tsv) as f:
            rows = f.read()
        broken = ("study/n5-s9.tsp\t\t9\tstudy/n5-s9.order.tour\t\t\t\t"
                  "\t\t\t\tthe file is empty\n")
        with open(os.path.join(self.dir, "broken.tsv"), "w") as f:
            f.write(rows + broken)
        done = self.report("broken.tsv", "--markdown")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, self.report("study.tsv",
                                                  "--markdown").stdout)
        self.assertEqual(done.stderr,
                         f"gerador.report: broken.tsv: line "
                         f"{rows.count(chr(10)) + 1}: study/n5-s9.tsp was not "
                         "checked (the file is empty), left out\n")

    def test_files_that_are_not_rows_are_refused(self):
        with open(os.path.join(self.dir, "other.tsv"), "w") as f:
            f.write("a\tb\n1\t2\n")
        # Once a traceback where the study scripts' optimum was no number.
        with open(os.path.join(self.dir, "optimum.tsv"), "w") as f:
            f.write("instance\tn\ttour\tvalid\tlength\tbound\toptimum\n"
                    "s/n5-s1.tsp\t5\ts/n5-s1.lk.tour\tyes\t10\t9\tx\n")
        for args, fault in ((["other.tsv"], "other.tsv: no column instance"),
                            (["optimum.tsv", "--markdown"],
                             "gerador.report: optimum.tsv: line 2: "),
                            (["absent.tsv"], "absent.tsv"),
                            (["study.tsv", "-o", "x.jpg"], "x.jpg")):
            done = self.report(*args)
            self.assertNotEqual(done.returncode, 0)
            self.assertIn(fault, done.stderr)


class PlotTest(unittest.TestCase):
    """python3 -m gerador.plot: an instance of points and its tour."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        cls.dir = cls.work.name
        for arguments in (["--family", "clustered", "-n", "40", "-s", "6",
                           "-f", "tsplib-coords", "--optimal"],
                          ["--family", "matrix:1-9", "-n", "5", "-s", "6"]):
            subprocess.run([os.path.join(BUILD, "gerador-batch"), *arguments,
                            "-o", cls.dir], check=True, capture_output=True,
                           timeout=CHILD_TIMEOUT)
        cls.instance = os.path.join(cls.dir, "clustered-n40-s6.tsp")
        cls.plain = os.path.join(cls.dir, "order.tour")
        with open(cls.plain, "w") as f:
            f.write(" ".join(map(str, range(40))) + "\n")

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def plot(self, *args, env=None):
        return run_module("gerador.plot", self.dir, args, env)

    def test_a_tour_is_titled_by_its_check(self):
        optimal = os.path.join(self.dir, "clustered-n40-s6.opt.tour")
        for tour, said in ((optimal, "proven optimal"),
                           (self.plain, "% above the bound ")):
            with self.subTest(tour=tour):
                done = self.plot(self.instance, tour, "-o", "t.png")
                self.assertEqual((done.returncode, done.stderr), (0, ""))
                self.assertTrue(done.stdout.startswith(
                    "t.png: clustered-n40-s6: 40 cities, tour of length "))
                self.assertIn(said, done.stdout)
                self.assertEqual(png_size(os.path.join(self.dir, "t.png")),
                                 (900, 900))

    def test_every_format_and_the_same_bytes_twice(self):
        for name, head in (("a.pdf", b"%PDF"), ("a.svg", b"<?xml"),
                           ("a.png", b"\x89PNG")):
            pictures = []
            for _ in range(2):
                done = self.plot(self.instance, "-o", name)
                self.assertEqual(done.returncode, 0, done.stderr)
                with open(os.path.join(self.dir, name), "rb") as f:
                    pictures.append(f.read())
            self.assertTrue(pictures[0].startswith(head), name)
            self.assertEqual(pictures[0], pictures[1], name)

    def test_what_cannot_be_drawn_is_one_line_and_a_status(self):
        without = without_matplotlib(self.dir)
        for args, env, status, said in [
                (["matrix1-9-n5-s6.txt", "-o", "m.png"], None, 1,
                 "no positions to draw"),
                ([self.instance, "-o", "a.gif"], None, 2, ".png, .svg or .pdf"),
                (["missing.tsp", "-o", "a.png"], None, 1, "missing.tsp"),
                ([self.instance, "-o", "a.png"], without, 1,
                 "python3-matplotlib")]:
            with self.subTest(args=args):
                done = self.plot(*args, env=env)
                self.assertEqual(done.returncode, status)
                self.assertIn(said, done.stderr)
                if status == 1:
                    self.assertEqual(done.stderr.count("\n"), 1,
                                     done.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "m.png")))


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
