#!/usr/bin/env python3
"""Whole-process benchmark of the Python package at one count.

Times, each in a fresh interpreter under GNU time, with `sync` before each
run outside the timing, every run right after the one before ("back to
back"): importing numpy alone (the floor of every row), numpy.load of the
.npy file (what reading it cannot beat), gerador.instance, and
gerador.read of the same instance as txt, TSPLIB (FULL_MATRIX and
UPPER_ROW) and .npy, written by gerador-batch. Prints medians and the peak
resident memory beside the array's own 4 * n * n bytes. The package is
the build's, build/python, which the build of the project makes.

    python3 bench/python_bench.py [--runs 5] [--count 10000]

Run it with the Python the build's package is for, which has numpy
(Debian's /usr/bin/python3).
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile

from batch_bench import BATCH, arguments
from bench import BUILD, MIB, timed

PACKAGE = os.path.join(BUILD, "python")


def python_run(code):
    return [sys.executable, "-c",
            f"import sys; sys.path.insert(0, {PACKAGE!r}); {code}"]


def main():
    args = arguments(__doc__, "python_bench.py")
    n = args.count
    work = tempfile.mkdtemp(prefix="bench-python-")
    try:
        for form in ["txt", "tsplib", "tsplib-upper", "npy"]:
            subprocess.run([BATCH, "-n", str(n), "-s", "42", "-f", form, "-o",
                            form], cwd=work, check=True,
                           stdout=subprocess.DEVNULL)
        rows = [("import numpy", "import numpy"),
                ("numpy.load, npy",
                 f"import numpy; numpy.load('npy/n{n}-s42.npy')")]
        rows.append((f"instance({n}, 42)",
                     f"import gerador; gerador.instance({n}, 42)"))
        for form, name in [("txt", "txt"), ("tsplib", "tsp"),
                           ("tsplib-upper", "tsp"), ("npy", "npy")]:
            rows.append((f"read, {form}",
                         f"import gerador; gerador.read("
                         f"'{form}/n{n}-s42.{name}')"))
        print(f"| {n} cities | median s | peak RSS MiB | array MiB |")
        print("| --- | --- | --- | --- |")
        for label, code in rows:
            command = python_run(code)
            timed(command, work)  # warm-up
            times, peaks = [], []
            for _ in range(args.runs):
                seconds, peak = timed(command, work)
                times.append(seconds)
                peaks.append(peak)
            print(f"| {label} | {statistics.median(times):.2f} | "
                  f"{max(peaks) / 1024:.0f} | {4 * n * n / MIB:.0f} |",
                  flush=True)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
