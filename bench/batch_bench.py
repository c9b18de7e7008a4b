#!/usr/bin/env python3
"""Whole-process benchmark of gerador-batch against the disk's floor.

For each format it makes one instance of --count cities (10000 by default)
and, in turn with it (A B A B ...), in the same folder, dd writes as many
MiB of zeros: the least any program pays to put that file on this disk.
Each is measured twice: writing a new file (the last run's output removed
before the sync) and replacing the file of the run before, where ext4
writes out the new file's blocks at the rename that replaces the old one
(its auto_da_alloc), and dd's O_TRUNC frees the old one's.
Then it makes 1000 instances of 100 cities (-s 1-1000) with the default -j.
Every run starts after sync, outside the timing, right after the one before
("back to back"). It prints medians, the ratio to dd, and the peak resident
memory beside the budget of JOBS x (n^2/2 + 16 MiB).

    python3 bench/batch_bench.py [--runs 5] [--count 10000]
"""

import argparse
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

from bench import BUILD, GNU_TIME, MIB, ROOT, timed

BATCH = os.path.join(BUILD, "gerador-batch")


def build():
    subprocess.run(["cmake", "-S", ROOT, "-B", BUILD,
                    "-DCMAKE_BUILD_TYPE=Release"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "--target", "gerador-batch"],
                   check=True, stdout=subprocess.DEVNULL)


def row(cells):
    return "| " + " | ".join(cells) + " |"


def remove_outputs(work):
    for name in os.listdir(work):
        os.remove(os.path.join(work, name))


def one_instance(form, n, runs, work, replacing):
    command = [BATCH, "-n", str(n), "-s", "1765886400", "-f", form]
    timed(command, work)  # warm-up, and the file's size
    name = [f for f in os.listdir(work) if f.startswith("n")][0]
    size = os.path.getsize(os.path.join(work, name))
    mib = math.ceil(size / MIB)
    dd = ["dd", "if=/dev/zero", "of=b.txt", "bs=1M", f"count={mib}"]
    timed(dd, work)
    times, floor_times, peak = [], [], 0
    for _ in range(runs):
        if not replacing:
            remove_outputs(work)
        seconds, resident = timed(command, work)
        times.append(seconds)
        peak = max(peak, resident)
        if not replacing:
            remove_outputs(work)
        floor_times.append(timed(dd, work)[0])
    median, floor = statistics.median(times), statistics.median(floor_times)
    budget = (n * n / 2 + 16 * MIB) / MIB
    files = "replacing" if replacing else "new file"
    return row([f"1 of {n}, {form}, {files}", f"{size / MIB:.1f}",
                f"{median:.4f}",
                f"{floor:.4f}", f"{median / floor:.2f}x", f"{peak / 1024:.1f}",
                f"{budget:.1f}"])


def many_instances(runs, work):
    command = [BATCH, "-n", "100", "-s", "1-1000", "-o", "many"]
    timed(command, work)
    times, peak = [], 0
    for _ in range(runs):
        seconds, resident = timed(command, work)
        times.append(seconds)
        peak = max(peak, resident)
    jobs = os.cpu_count()
    budget = jobs * (100 * 100 / 2 + 16 * MIB) / MIB
    return row(["1000 of 100, txt", "", f"{statistics.median(times):.4f}", "",
                "", f"{peak / 1024:.1f}", f"{budget:.1f}"])


def arguments(doc, program):
    """--runs, --count and --no-build, once GNU time is there and, without
    --no-build, gerador-batch is built."""
    parser = argparse.ArgumentParser(description=doc.split("\n")[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--count", type=int, default=10000)
    parser.add_argument("--no-build", action="store_true",
                        help="use the program in build/ as it is")
    args = parser.parse_args()
    if not os.access(GNU_TIME, os.X_OK):
        sys.exit(f"{program} needs GNU time at {GNU_TIME} "
                 "(Debian package time)")
    if not args.no_build:
        build()
    return args


def main():
    args = arguments(__doc__, "batch_bench.py")
    print(row(["instances", "file MiB", "gerador-batch s", "dd s", "ratio",
               "peak RSS MiB", "budget MiB"]))
    print(row(["---"] * 7))
    work = tempfile.mkdtemp(prefix="bench-", dir=BUILD)
    try:
        for replacing in [False, True]:
            for form in ["txt", "tsplib", "tsplib-upper", "npy"]:
                print(one_instance(form, args.count, args.runs, work,
                                   replacing), flush=True)
                remove_outputs(work)
        print(many_instances(args.runs, work), flush=True)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
