#!/usr/bin/env python3
"""Whole-process benchmark of gerador against the disk's floor.

For each count it runs the optimized build with standard input redirected
from a file and, in turn with it (A B C A B C ...), in the same directory:

  B  the floor: dd writing as many MiB of zeros as the instance takes;
  C  the matrix floor: B's work plus the first touch of a fresh block the
     size of the matrix, on two threads (bench/matrix_floor.cc), the least
     that any program holding the matrix pays.

It prints the median wall time of each, the generator's ratio to each, and
its peak resident memory beside the budget of the matrix plus 16 MiB.
Each count is measured twice: writing new files (a.txt and b.txt removed
before the sync) and replacing the files of the run before, where ext4
writes out the new file's blocks at the truncation of the old one.
Count 1 is measured against a program that does nothing but start
(bench/empty_program.cc) instead.

Each run normally starts right after the one before ("back to back"), once
sync has written out what the runs before it left, outside the timing. With
--pause S every count is measured a second time, sleeping S seconds before
each run of every command ("after S s"): on a virtual machine, memory left
free for a few seconds goes back to the host and is slow to touch again,
which every program that holds the matrix pays and dd does not.

    python3 bench/bench.py [--runs 5] [--counts 1 1000 5000 10000 20000]
                           [--pause 4]
"""

import argparse
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build")
GERADOR = os.path.join(BUILD, "gerador")
EMPTY_PROGRAM = os.path.join(BUILD, "empty_program")
MATRIX_FLOOR = os.path.join(BUILD, "matrix_floor")
GNU_TIME = "/usr/bin/time"
MIB = 1024 * 1024


def build():
    subprocess.run(["cmake", "-S", ROOT, "-B", BUILD,
                    "-DCMAKE_BUILD_TYPE=Release"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "--target", "gerador",
                    "empty_program", "matrix_floor"],
                   check=True, stdout=subprocess.DEVNULL)


def timed(command, cwd, stdin_path=None):
    """Runs command; returns (seconds, peak resident KiB).

    The peak comes from GNU time, which starts the command from its own
    small process: a child forked from this Python process would count
    Python's pages as its own until it execs. The floor runs under GNU time
    as well, so that both pay for it alike.
    """
    peak_path = os.path.join(cwd, "..", "peak")
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    try:
        # The writeback of the files of earlier runs would otherwise land on
        # whichever command runs next.
        os.sync()
        start = time.perf_counter()
        status = subprocess.call([GNU_TIME, "-f", "%M", "-o", peak_path]
                                 + command, cwd=cwd, stdin=stdin,
                                 stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        seconds = time.perf_counter() - start
    finally:
        if stdin_path:
            stdin.close()
    if status != 0:
        sys.exit(f"{' '.join(command)} ended with status {status}")
    with open(peak_path) as f:
        return seconds, int(f.read().split()[-1])


def remove_outputs(run_dir):
    for name in ("a.txt", "b.txt"):
        path = os.path.join(run_dir, name)
        if os.path.exists(path):
            os.remove(path)


def measure(n, runs, work, pause, replacing):
    """One row of the table for count n, sleeping pause s before each run,
    writing new files or replacing the last run's."""
    reply = os.path.join(work, "reply")
    with open(reply, "w") as f:
        f.write(f"{n}\n")
    run_dir = os.path.join(work, "run")
    os.makedirs(run_dir, exist_ok=True)
    timed([GERADOR], run_dir, reply)  # warm-up, and the file's size
    size = os.path.getsize(os.path.join(run_dir, "a.txt"))
    mib = math.ceil(size / MIB)
    if n <= 1:
        floor_name = "empty program"
        floors = [[EMPTY_PROGRAM]]
    else:
        floor_name = f"dd {mib} MiB"
        floors = [["dd", "if=/dev/zero", "of=b.txt", "bs=1M", f"count={mib}"],
                  [MATRIX_FLOOR, str(n), str(mib)]]
    for floor in floors:
        timed(floor, run_dir)  # warm-up
    generator_times, floor_times, peak = [], [[] for _ in floors], 0
    for _ in range(runs):
        time.sleep(pause)
        if not replacing:
            remove_outputs(run_dir)
        seconds, resident = timed([GERADOR], run_dir, reply)
        generator_times.append(seconds)
        peak = max(peak, resident)
        for floor, times in zip(floors, floor_times):
            time.sleep(pause)
            if not replacing:
                remove_outputs(run_dir)
            times.append(timed(floor, run_dir)[0])
    shutil.rmtree(run_dir)
    generator = statistics.median(generator_times)
    floor_medians = [statistics.median(times) for times in floor_times]
    when = f"after {pause:g} s" if pause else "back to back"
    when += ", replacing" if replacing else ", new files"
    row = [str(n), when, f"{size / MIB:.1f}", f"{generator:.4f}", floor_name]
    for median in floor_medians:
        row += [f"{median:.4f}", f"{generator / median:.2f}x"]
    if len(floor_medians) == 1:
        row += ["", ""]
    row += [f"{peak / 1024:.1f}", f"{(4 * n * n + 16 * MIB) / MIB:.1f}"]
    return "| " + " | ".join(row) + " |"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--counts", type=int, nargs="+",
                        default=[1, 1000, 5000, 10000, 20000])
    parser.add_argument("--pause", type=float, default=0,
                        help="also measure with this many seconds of pause "
                        "before each run")
    parser.add_argument("--no-build", action="store_true",
                        help="use the programs in build/ as they are")
    args = parser.parse_args()
    if not os.access(GNU_TIME, os.X_OK):
        sys.exit(f"bench.py needs GNU time at {GNU_TIME} "
                 "(Debian package time)")
    if not args.no_build:
        build()
    print("| n | runs | file MiB | generator s | floor | floor s | ratio "
          "| matrix floor s | ratio to it | peak RSS MiB | budget MiB |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    pauses = [0, args.pause] if args.pause else [0]
    work = tempfile.mkdtemp(prefix="bench-", dir=BUILD)
    try:
        # All the counts back to back first: a row measured right after
        # the pauses of another would start on memory the host took back.
        for pause in pauses:
            for replacing in [False, True]:
                for n in args.counts:
                    print(measure(n, args.runs, work, pause, replacing),
                          flush=True)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
