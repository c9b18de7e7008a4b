#!/usr/bin/env python3
"""The README's recipes run as written, against the built program.

    python3 tests/readme_test.py BUILD_DIR

Each test takes code blocks from the README's Recipes and runs them in a
fresh directory laid out as the repository's root (build/ and scripts/),
as a user would paste them into a shell or a file.
"""

import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = ""
REFERENCE_SECOND = "2025-12-16 12:00:00"
# Interpreters to run a Python block with: the first that has its imports.
PYTHONS = [sys.executable, "/usr/bin/python3"]


def recipe_blocks():
    """The fenced blocks of the Recipes section, as (language, code)."""
    with open(os.path.join(ROOT, "README.md")) as f:
        readme = f.read()
    section = readme[readme.index("\n## Recipes"):]
    section = section[:section.index("\n## ", 1)]
    return re.findall(r"\n```(\w*)\n(.*?)\n```", section, re.S)


def blocks(language, containing=""):
    return [code for lang, code in recipe_blocks()
            if lang == language and containing in code]


def python_for(code):
    modules = [m for m in ("numpy", "networkx", "matplotlib")
               if f"import {m}" in code]
    if "import gerador" in code:
        modules.append("numpy")
    for python in PYTHONS:
        if os.path.exists(python) and subprocess.run(
                [python, "-c", "".join(f"import {m};" for m in modules)],
                capture_output=True).returncode == 0:
            return python
    return None


class ReadmeTest(unittest.TestCase):

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="readme-")
        self.addCleanup(shutil.rmtree, self.root)
        os.symlink(BUILD, os.path.join(self.root, "build"))
        os.symlink(os.path.join(ROOT, "scripts"),
                   os.path.join(self.root, "scripts"))

    def sh(self, code):
        return subprocess.run(["bash", "-c", code], cwd=self.root,
                              capture_output=True, text=True, timeout=300)

    def make_instance(self, n, second=REFERENCE_SECOND):
        subprocess.run(["faketime", "-f", second,
                        os.path.join(BUILD, "gerador")], input=f"{n}\n".encode(),
                       cwd=self.root, env=dict(os.environ, TZ="UTC"),
                       capture_output=True, check=True)
        with open(os.path.join(self.root, "a.txt")) as f:
            numbers = [int(token) for token in f.read().split()]
        return [numbers[1 + i * n:1 + (i + 1) * n] for i in range(n)]

    def test_the_reference_instance_has_the_readmes_hash(self):
        [code] = blocks("sh", "1765886400")
        [expected] = [code for lang, code in recipe_blocks()
                      if re.fullmatch(r"[0-9a-f]{64}  a\.txt", code)]
        run = self.sh(code)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn(expected, run.stdout)
        with open(os.path.join(self.root, "a.txt"), "rb") as f:
            self.assertEqual(hashlib.sha256(f.read()).hexdigest(),
                             expected.split()[0])

    def test_batches_make_whole_instances_or_name_the_failed_second(self):
        loops = blocks("sh", "for second in")
        self.assertEqual(len(loops), 3)
        for code in loops:
            with self.subTest(code=code.splitlines()[1]):
                run = self.sh(code)
                self.assertEqual((run.returncode, run.stderr), (0, ""))
                made = os.listdir(os.path.join(self.root, "instances"))
                self.assertEqual(len(made), 10)
                for name in made:
                    with open(os.path.join(self.root, "instances", name)) as f:
                        tokens = f.read().split(" ")
                    self.assertEqual((tokens[0], len(tokens)),
                                     ("100", 1 + 100 * 100 + 1))
                self.assertEqual(sorted(os.listdir(self.root)),
                                 ["build", "instances", "scripts"])
                shutil.rmtree(os.path.join(self.root, "instances"))
        # a.txt a directory: the first run fails, and the loop says so.
        os.mkdir(os.path.join(self.root, "a.txt"))
        run = self.sh(loops[0])
        self.assertEqual(run.stderr,
                         "second 1000 failed: Erro ao abrir o arquivo\n")
        self.assertEqual(os.listdir(os.path.join(self.root, "instances")), [])

    def test_gerador_batch_recipes(self):
        commands = [code for code in blocks("sh", "build/gerador-batch")
                    if "solver" not in code.lower() and "--list" not in code
                    and "--optimal" not in code]
        self.assertEqual(len(commands), 4)
        for code in commands:
            with self.subTest(code=code):
                run = self.sh(code)
                # Seeds drawn without a key print the key that repeats them.
                note = re.sub(r"random:(\d+) ", r"random:\1@[0-9a-f]{16} ",
                              code[code.index("random:"):].split(" -")[0] + " ") \
                    if re.search(r"random:\d+ ", code) else None
                self.assertEqual(run.returncode, 0, run.stderr)
                if note:
                    self.assertRegex(run.stderr, "^gerador-batch: seeds drawn at "
                                     "random; -s " + note.strip() +
                                     " draws the same again\n$")
                else:
                    self.assertEqual(run.stderr, "")
                folder = code.split(" -o ")[1]
                made = sorted(os.listdir(os.path.join(self.root, folder)))
                self.assertEqual(sorted(run.stdout.splitlines()),
                                 [os.path.join(folder, name) for name in made])
                counts = [int(n) for n in code.split(" -n ")[1].split()[0]
                          .split(",")]
                seeds = 10 if "1000-1009" in code or "random:10" in code \
                    else 1 if " -s 42 " in code else 20
                self.assertEqual(len(made), len(counts) * seeds)
                if "-f npy" in code:
                    self.check_npy_recipe()
                shutil.rmtree(os.path.join(self.root, folder))
        # The consecutive seconds are gerador's.
        self.sh(commands[0])
        for second in [1000, 1009]:
            self.make_instance(100, f"1970-01-01 00:{second // 60:02}:"
                                    f"{second % 60:02}")
            with open(os.path.join(self.root, "a.txt"), "rb") as a, \
                    open(os.path.join(self.root, "instances",
                                      f"n100-s{second}.txt"), "rb") as f:
                self.assertEqual(f.read(), a.read())
        [shown] = [code for lang, code in recipe_blocks()
                   if code.startswith("NAME: n4-s0\n")]
        run = self.sh("build/gerador-batch -n 4 -s 0 -f tsplib-upper && "
                      "cat n4-s0.tsp")
        self.assertEqual(run.stdout, "n4-s0.tsp\n" + shown + "\n")

    def check_npy_recipe(self):
        """The NumPy block loads the file the command before wrote: the
        instance of 1000 cities of seed 42."""
        [code] = blocks("python", "np.load(")
        python = python_for(code)
        self.assertIsNotNone(python, "no Python here has numpy")
        run = subprocess.run(
            [python, "-c", code + "\nprint(d.shape, d[3, 7], d[7, 3])"],
            cwd=self.root, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        txt = self.sh("build/gerador-batch -n 1000 -s 42 -o txt >/dev/null "
                      "&& cat txt/n1000-s42.txt").stdout.split()
        self.assertEqual(run.stdout,
                         f"(1000, 1000) {txt[1 + 3 * 1000 + 7]} "
                         f"{txt[1 + 7 * 1000 + 3]}\n")

    def test_the_study_in_five_commands(self):
        """The five commands as written, with the stand-in solver they
        name, which answers with the cities in order: the summary and the
        one-instance check are the README's own, and the picture is
        drawn."""
        [study] = blocks("sh", "gerador.report study.tsv")
        self.assertEqual(len(study.splitlines()), 6)
        os.symlink(os.path.join(ROOT, "examples"),
                   os.path.join(self.root, "examples"))
        python = python_for("import numpy\nimport matplotlib")
        self.assertIsNotNone(python, "no Python here has numpy and matplotlib")
        bin_dir = os.path.join(self.root, "bin")
        os.mkdir(bin_dir)
        os.symlink(python, os.path.join(bin_dir, "python3"))
        run = subprocess.run(
            ["bash", "-c", study], cwd=self.root, capture_output=True,
            text=True, timeout=600,
            env=dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"]))
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        # gerador-batch's paths, then the summary.
        [shown] = [code for lang, code in recipe_blocks()
                   if code.startswith("family     n  solver    instances")]
        paths = run.stdout.splitlines()[:20]
        self.assertTrue(all(path.startswith("study/n") for path in paths))
        self.assertEqual(run.stdout, "\n".join(paths + [shown]) + "\n")
        with open(os.path.join(self.root, "study.png"), "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
        with open(os.path.join(self.root, "study.tsv")) as f:
            rows = f.read().splitlines()
        self.assertEqual(len(rows), 1 + 20)

        [one] = blocks("sh", "build/gerador-tour study/")
        [lines] = [code for lang, code in recipe_blocks()
                   if code.startswith("study/n100-")]
        run = self.sh(one)
        self.assertEqual((run.returncode, run.stdout), (0, lines + "\n"))

        [listing] = blocks("sh", "--list")
        [listed] = [code for lang, code in recipe_blocks()
                    if re.match(r"\d+\tn?\d+", code)]
        run = self.sh(listing)
        self.assertEqual((run.returncode, run.stdout), (0, listed + "\n"))

    def test_the_converter_writes_what_the_readme_shows(self):
        [code] = blocks("sh", "gerador-to-tsplib a.txt")
        [shown] = [code for lang, code in recipe_blocks()
                   if code.startswith("NAME: a\n")]
        run = self.sh(code)
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        with open(os.path.join(self.root, "a.tsp")) as f:
            self.assertEqual(f.read(), shown + "\n")

    def python(self, code):
        """Runs a Python block where the package is found, as once it is
        installed."""
        python = python_for(code)
        if python is None:
            # Under CI every recipe must run: tests/run.sh installs what
            # they import.
            if os.environ.get("CI") == "true":
                self.fail("no Python here has the block's imports")
            self.skipTest("no Python here has the block's imports")
        return subprocess.run(
            [python, "-c", code], cwd=self.root, capture_output=True,
            text=True, env=dict(os.environ, PYTHONPATH=os.path.join(
                BUILD, "python")))

    def test_the_networkx_tour(self):
        self.make_instance(50)
        [code] = blocks("python", "networkx")
        run = self.python(code)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertRegex(run.stdout, r"^50 cities, length \d+\n$")

    def test_the_python_package(self):
        [code] = blocks("python", "gerador.instance(")
        made = self.sh("build/gerador-batch -n 1000 -s 42 -f tsplib --optimal"
                       " -o instances")
        self.assertEqual(made.returncode, 0, made.stderr)
        run = self.python(code + "\nprint(d.shape, d.dtype, e[3, 7])")
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(os.path.join(self.root, "instances", "n1000-s42.tsp")) as f:
            rows = f.read().split("EDGE_WEIGHT_SECTION\n")[1].split("\n")
        checked, shown = run.stdout.splitlines()
        self.assertEqual(shown, f"(1000, 1000) int32 {rows[3].split()[7]}")
        self.assertRegex(checked, r"^Check\(length=(\d+), bound=\1, gap=0, "
                                  r"gap_percent=0\.0, optimal=True, ")
        # A file cut short is refused, naming why.
        with open(os.path.join(self.root, "instances", "n1000-s42.tsp"),
                  "r+b") as f:
            f.truncate(5000)
        run = self.python(code)
        self.assertNotEqual(run.returncode, 0)
        self.assertRegex(run.stderr, r"NotAnInstance: the file ends after "
                                     r"\d+ of the matrix's 1000000 numbers")

    def test_the_cpp_reader(self):
        [code] = blocks("cpp")
        self.make_instance(50)
        source = os.path.join(self.root, "reader.cc")
        with open(source, "w") as f:
            f.write(code + """
#include <iostream>
int main() {
  int64_t n = 0;
  const std::vector<int32_t> d = read_instance("a.txt", n);
  std::cout << n << " " << d[3 * n + 7] << " " << d[7 * n + 3] << "\\n";
}
""")
        subprocess.run(["g++", "-std=c++17", "-Wall", "-Wextra", "-Werror",
                        "-o", "reader", source], cwd=self.root, check=True)
        run = subprocess.run(["./reader"], cwd=self.root, capture_output=True,
                             text=True)
        matrix = self.make_instance(50)
        self.assertEqual(run.stdout, f"50 {matrix[3][7]} {matrix[7][3]}\n")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BUILD = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
