#!/usr/bin/env python3
"""How the LP proves instances that 1-trees leave open.

For each TSPLIB file given, gerador-tour --optimal --runs times: the
median CPU seconds (user and system, by GNU time), the effort, the cuts
and the branch nodes that its proof line gives. Then, with --vs-highs,
cities at random in a square of 10000 (EUC_2D, --seeds seeds a size, the
same every run), each solved in turn by gerador-tour --optimal and by the
textbook method, the degree-2 integer program with subtour cuts added
until one tour, by HiGHS through SciPy (the tests' oracle): wall seconds
of each, their ratio, and whether the optima agree.

    python3 bench/lp_bench.py [--runs 3] FILE.tsp ...
                              [--vs-highs 100 150 200] [--seeds 3]
"""

import argparse
import math
import os
import random
import re
import statistics
import subprocess
import sys
import tempfile
import time

from bench import GNU_TIME, ROOT
from tour_bench import TOUR, build

sys.path.insert(0, os.path.join(ROOT, "tests"))


def proof_of(path):
    """(CPU seconds, and from the proof line: the length, the effort, the
    cuts and the branch nodes)."""
    with tempfile.NamedTemporaryFile() as times:
        done = subprocess.run(
            [GNU_TIME, "-f", "%U %S", "-o", times.name, TOUR, "--optimal",
             path], capture_output=True, text=True, check=False)
        user, system = map(float, open(times.name).read().split()[-2:])
    comment = next((line for line in done.stdout.splitlines()
                    if line.startswith("COMMENT")), "undecided")
    effort = re.search(r"effort (\d+)", comment)
    cuts = re.search(r"(\d+) subtour and (\d+) blossom", comment)
    nodes = re.search(r"(\d+) branch nodes?", comment)
    length = re.search(r"length (\d+)", comment)
    # A proof without the LP names itself where the cuts and nodes go.
    other = comment.split(": ", 1)[-1].split(";")[0]
    return (user + system, length and int(length.group(1)),
            effort and int(effort.group(1)),
            f"{cuts.group(1)} + {cuts.group(2)}" if cuts else "-",
            int(nodes.group(1)) if nodes else other)


def tsplib_table(files, runs):
    print("| file | cities | length | effort | CPU s (median, least-most) "
          "| subtour + blossom cuts | branch nodes |")
    print("|---|---|---|---|---|---|---|")
    for path in files:
        results = [proof_of(path) for _ in range(runs)]
        seconds = [r[0] for r in results]
        cities = re.search(r"DIMENSION\s*:\s*(\d+)", open(path).read())
        _, length, effort, cuts, nodes = results[0]
        print(f"| {os.path.basename(path)} | {cities.group(1)} | {length} "
              f"| {effort} | {statistics.median(seconds):.2f} "
              f"({min(seconds):.2f}-{max(seconds):.2f}) | {cuts} | {nodes} |")


def plane(n, seed, work):
    rng = random.Random(n * 100 + seed)
    points = [(rng.randrange(10000), rng.randrange(10000)) for _ in range(n)]
    path = os.path.join(work, f"r{n}-{seed}.tsp")
    with open(path, "w") as f:
        f.write(f"NAME: r{n}-{seed}\nTYPE: TSP\nDIMENSION: {n}\n"
                "EDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n")
        f.writelines(f"{k + 1} {x} {y}\n" for k, (x, y) in enumerate(points))
        f.write("EOF\n")
    matrix = [[int(math.hypot(a[0] - b[0], a[1] - b[1]) + 0.5)
               for b in points] for a in points]
    return path, matrix


def versus_highs(counts, seeds):
    import numpy as np
    from optimal_oracle_test import oracle_optimum
    print("| cities | seed | gerador-tour s | HiGHS s | ratio | same optimum |")
    print("|---|---|---|---|---|---|")
    ratios = []
    with tempfile.TemporaryDirectory() as work:
        for n in counts:
            for seed in range(seeds):
                path, matrix = plane(n, seed, work)
                start = time.perf_counter()
                done = subprocess.run([TOUR, "--optimal", path],
                                      capture_output=True, text=True)
                ours = time.perf_counter() - start
                found = re.search(r"length (\d+)", done.stdout)
                start = time.perf_counter()
                optimum = oracle_optimum(np.array(matrix))
                theirs = time.perf_counter() - start
                ratios.append(theirs / ours)
                same = found is not None and int(found.group(1)) == optimum
                print(f"| {n} | {seed} | {ours:.2f} | {theirs:.2f} "
                      f"| {theirs / ours:.0f} | {'yes' if same else 'NO'} |",
                      flush=True)
    print(f"\nratios: median {statistics.median(ratios):.0f}, least "
          f"{min(ratios):.0f}, most {max(ratios):.0f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("files", nargs="*")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--vs-highs", type=int, nargs="*", default=[])
    parser.add_argument("--seeds", type=int, default=3)
    args = parser.parse_args()
    build()
    if args.files:
        tsplib_table(args.files, args.runs)
    if args.vs_highs:
        versus_highs(args.vs_highs, args.seeds)


if __name__ == "__main__":
    main()
