#!/usr/bin/env python3
"""gerador-batch's families beside gerador's own instances, whole process.

For each matrix format, one instance of --count cities (10000 by default)
of a family and one of gerador's, in turn (A B A B ...), each written anew
into the same folder after a sync outside the timing: the medians of the
wall seconds and the median of the pairs' ratios. Then the points of a
uniform instance as TSPLIB coordinates, alone.

    python3 bench/family_bench.py [--runs 5] [--count 10000]
                                  [--family matrix:0-999999]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import tempfile

from bench import BUILD, timed
from batch_bench import BATCH, build, remove_outputs, row


def paired(family_command, gerador_command, runs, work):
    """Medians of A's and B's seconds, and of A/B pair by pair."""
    a_times, b_times = [], []
    for command in (family_command, gerador_command):
        timed(command, work)  # warm-up
    for _ in range(runs):
        for command, times in ((family_command, a_times),
                               (gerador_command, b_times)):
            remove_outputs(work)
            subprocess.run(["sync"], check=True)
            times.append(timed(command, work)[0])
    ratios = [a / b for a, b in zip(a_times, b_times)]
    return (statistics.median(a_times), statistics.median(b_times),
            statistics.median(ratios))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--count", type=int, default=10000)
    parser.add_argument("--family", default="matrix:0-999999")
    parser.add_argument("--no-build", action="store_true")
    args = parser.parse_args()
    if not args.no_build:
        build()
    work = tempfile.mkdtemp(prefix="bench-", dir=BUILD)
    n = str(args.count)
    print(row(["instance", f"{args.family} s", "gerador s", "ratio"]))
    print(row(["---"] * 4))
    try:
        for form in ["txt", "tsplib", "tsplib-upper", "npy"]:
            common = ["-n", n, "-s", "1765886400", "-f", form]
            a, b, ratio = paired([BATCH, "--family", args.family, *common],
                                 [BATCH, *common], args.runs, work)
            print(row([f"1 of {n}, {form}", f"{a:.3f}", f"{b:.3f}",
                       f"{ratio:.2f}x"]), flush=True)
        command = [BATCH, "--family", "uniform", "-n", n, "-s", "1765886400",
                   "-f", "tsplib-coords"]
        times = []
        for _ in range(args.runs):
            remove_outputs(work)
            times.append(timed(command, work)[0])
        print(row([f"1 of {n}, uniform, tsplib-coords",
                   f"{statistics.median(times):.3f}", "", ""]))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
