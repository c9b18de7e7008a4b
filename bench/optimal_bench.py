#!/usr/bin/env python3
"""How fast gerador-tour --optimal finds and proves the optimum.

For each count of cities, --seeds seeds drawn with a fixed key (the same
instances every run), gerador-tour --optimal on the TSPLIB upper rows, one
instance after the other: how many were proven, the median and largest
seconds, the branch-and-bound nodes, how each was proven, and the peak
resident memory. The instances are made before any timing.

    python3 bench/optimal_bench.py [--counts 17 50 ...] [--seeds 20]
                                   [--effort 40000] [--family uniform]

--family takes gerador-batch's families; the points' files are TSPLIB's
coordinates, as solvers read them.
"""

import argparse
import collections
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

from bench import GNU_TIME
from tour_bench import BATCH, TOUR, build

KEY = "0b7e5eed"
COUNTS = [17, 50, 100, 200, 500, 700, 1000, 1500, 2000, 3000, 5000]


def proof_kind(comment):
    """The proof's kind, from the tour file's COMMENT."""
    for words, kind in (("the LP", "LP"),
                        ("branch and bound", "branch and bound"),
                        ("leaves a city", "reduced costs"),
                        ("two cheapest pairs", "two cheapest pairs"),
                        ("Held-Karp", "Held-Karp"),
                        ("dynamic programming", "dynamic programming"),
                        ("every distance", "45·n")):
        if words in comment:
            return kind
    return "other"


def solve(instance, work, effort):
    """(status, seconds, peak KiB, nodes, proof kind) of one --optimal."""
    peak = os.path.join(work, "peak")
    start = time.perf_counter()
    status = subprocess.call(
        [GNU_TIME, "-f", "%M", "-o", peak, TOUR, "--optimal", "--effort",
         str(effort), instance, "-o", "opt.tour"],
        cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    with open(peak) as f:
        kib = int(f.read().split()[-1])
    nodes, kind = 0, "undecided"
    if status == 0:
        with open(os.path.join(work, "opt.tour")) as f:
            comment = next(line for line in f if line.startswith("COMMENT"))
        match = re.search(r"(\d+) (?:subproblems?|branch nodes?)", comment)
        nodes = int(match.group(1)) if match else 0
        kind = proof_kind(comment)
    return status, seconds, kib, nodes, kind


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--counts", type=int, nargs="+", default=COUNTS)
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--effort", type=int, default=40000)
    parser.add_argument("--family", default="gerador")
    args = parser.parse_args()
    points = args.family in ("uniform", "clustered")
    prefix = ("" if args.family == "gerador" else
              args.family.replace(":", "") + "-")
    if not os.path.exists(GNU_TIME):
        sys.exit(f"{GNU_TIME} is missing: apt-get install time")
    build()
    print(f"{args.family}, {args.seeds} seeds a count "
          f"(random:{args.seeds}@{KEY}), --effort {args.effort}, one after "
          "the other\n")
    print("| n | proven | median s | largest s | largest nodes | proofs "
          "| peak memory |")
    print("|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as work:
        for n in args.counts:
            subprocess.run([BATCH, "--family", args.family, "-n", str(n),
                            "-s", f"random:{args.seeds}@{KEY}", "-f",
                            "tsplib-coords" if points else "tsplib-upper",
                            "-o", work], check=True,
                           stdout=subprocess.DEVNULL)
            names = sorted(name for name in os.listdir(work)
                           if name.startswith(f"{prefix}n{n}-s"))
            runs = [solve(name, work, args.effort) for name in names]
            proofs = collections.Counter(run[4] for run in runs)
            proof_text = ", ".join(f"{kind} {count}"
                                   for kind, count in proofs.most_common())
            print(f"| {n} | {sum(run[0] == 0 for run in runs)}/{len(runs)} "
                  f"| {statistics.median(run[1] for run in runs):.2f} "
                  f"| {max(run[1] for run in runs):.2f} "
                  f"| {max(run[3] for run in runs)} | {proof_text} "
                  f"| {max(run[2] for run in runs) / 1024:.0f} MiB |",
                  flush=True)
            for name in names:
                os.remove(os.path.join(work, name))


if __name__ == "__main__":
    main()
