#!/usr/bin/env python3
"""Whole-process benchmark of gerador-tour.

Checking a tour of --count cities (10000 by default), for the instance as
gerador's text and as TSPLIB's upper rows, in turn (A B A B ...) with cat
reading the same file: the least any program pays to read it. Then the
Held-Karp bound of an instance of 1000 cities whose optimum is above 45·n
(seed 1000, the default 1000 1-trees), and --optimal at --count cities.
Every run starts after sync, outside the timing, right after the one before
("back to back"). It prints medians and the peak resident memory.

    python3 bench/tour_bench.py [--runs 5] [--count 10000]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile

from bench import BUILD, GNU_TIME, MIB, ROOT, timed

TOUR = os.path.join(BUILD, "gerador-tour")
BATCH = os.path.join(BUILD, "gerador-batch")
SEED = "1765886400"


def build():
    subprocess.run(["cmake", "-S", ROOT, "-B", BUILD,
                    "-DCMAKE_BUILD_TYPE=Release"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "--target", "gerador-batch",
                    "gerador-tour"], check=True, stdout=subprocess.DEVNULL)


def make(args, work):
    subprocess.run([BATCH, "-o", work] + args, check=True,
                   stdout=subprocess.DEVNULL)


def median_of(command, work, runs):
    results = [timed(command, work) for _ in range(runs)]
    return (statistics.median(r[0] for r in results),
            max(r[1] for r in results))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--count", type=int, default=10000)
    args = parser.parse_args()
    if not os.path.exists(GNU_TIME):
        sys.exit(f"{GNU_TIME} is missing: apt-get install time")
    build()
    n = args.count
    with tempfile.TemporaryDirectory() as scratch:
        work = os.path.join(scratch, "work")
        os.mkdir(work)
        make(["-n", str(n), "-s", SEED, "--optimal"], work)
        make(["-n", str(n), "-s", SEED, "-f", "tsplib-upper"], work)
        make(["-n", "1000", "-s", "1000", "-f", "tsplib-upper"], work)
        tour = f"n{n}-s{SEED}.opt.tour"
        if not os.path.exists(os.path.join(work, tour)):
            sys.exit(f"no optimal tour of seed {SEED} at {n} cities to check")
        print(f"{n} cities, {args.runs} runs each, medians, back to back\n")
        print("| run | gerador-tour | cat of the file | ratio | peak memory |")
        print("|---|---|---|---|---|")
        for name in (f"n{n}-s{SEED}.txt", f"n{n}-s{SEED}.tsp"):
            size = os.path.getsize(os.path.join(work, name)) / MIB
            checks, floors, peak = [], [], 0
            for _ in range(args.runs):
                seconds, kib = timed([TOUR, name, tour], work)
                checks.append(seconds)
                peak = max(peak, kib)
                floors.append(timed(["cat", name], work)[0])
            check, floor = statistics.median(checks), statistics.median(floors)
            print(f"| check a tour, {name} ({size:.0f} MiB) | {check:.3f} s "
                  f"| {floor:.3f} s | {check / floor:.1f} | "
                  f"{peak / 1024:.0f} MiB |")
        seconds, kib = median_of([TOUR, "n1000-s1000.tsp"], work, args.runs)
        print(f"| Held-Karp bound, 1000 cities, 1000 1-trees | {seconds:.3f} s "
              f"| | | {kib / 1024:.0f} MiB |")
        seconds, kib = median_of([TOUR, "--optimal", f"n{n}-s{SEED}.tsp",
                                  "-o", "opt.tour"], work, args.runs)
        print(f"| --optimal, {n} cities | {seconds:.3f} s | | | "
              f"{kib / 1024:.0f} MiB |")


if __name__ == "__main__":
    main()
