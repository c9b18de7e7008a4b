#!/usr/bin/env python3
"""How often an instance's optimum is exactly its lower bound 45·n.

Every distance is at least 45, so every tour is at least 45·n long, and a
tour of exactly 45·n is a cycle through every city along pairs at distance
45 (about 1 in 100 of them). For each count and seed this prints:

  - the cities with fewer than two such pairs: one is enough to show that
    no tour reaches 45·n, so the optimum is above it;
  - otherwise, whether a search (Pósa's rotations and extensions, with
    restarts) finds a cycle through every city along them: a cycle found
    certifies that the optimum is exactly 45·n.

The instances come from build/gerador-batch, in the UPPER_ROW format.

    python3 bench/tour_bound.py [--counts 100 300 500 700 1000 2000 5000]
                                [--seeds 1000-1004]
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BATCH = os.path.join(ROOT, "build", "gerador-batch")
SHORTEST = b"45"


def shortest_pairs(path, n):
    """The cities each city is 45 from, from a tsplib-upper file."""
    near = [[] for _ in range(n)]
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    first = lines.index(b"EDGE_WEIGHT_SECTION") + 1
    for i in range(n - 1):
        for offset, token in enumerate(lines[first + i].split(b" ")):
            if token == SHORTEST:
                j = i + 1 + offset
                near[i].append(j)
                near[j].append(i)
    return near


def hamiltonian_cycle(near, rng, tries=20):
    """A cycle through every city along the pairs in near, or None when the
    search gives up (which shows nothing)."""
    n = len(near)
    neighbours = [set(cities) for cities in near]
    for _ in range(tries):
        path = [rng.randrange(n)]
        where = {path[0]: 0}
        for _ in range(50 * n):
            end = path[-1]
            fresh = [c for c in near[end] if c not in where]
            if fresh:
                city = fresh[rng.randrange(len(fresh))]
                where[city] = len(path)
                path.append(city)
                continue
            if len(path) == n and path[0] in neighbours[end]:
                # The certificate checks itself: every city once, every
                # step, the way back included, a pair at 45.
                assert sorted(path) == list(range(n))
                assert all(path[k - 1] in neighbours[path[k]]
                           for k in range(n))
                return path
            # Rotate: join the end to a city of the path and reverse what
            # follows that city, which gives the path another end.
            pivot = where[rng.choice(near[end])]
            if pivot == len(path) - 2:
                continue
            path[pivot + 1:] = path[pivot + 1:][::-1]
            for k in range(pivot + 1, len(path)):
                where[path[k]] = k
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--counts", type=int, nargs="+",
                        default=[100, 300, 500, 700, 1000, 2000, 5000])
    parser.add_argument("--seeds", default="1000-1004")
    args = parser.parse_args()
    if not os.access(BATCH, os.X_OK):
        sys.exit(f"build {BATCH} first (cmake --build build)")
    rng = random.Random(0)
    print("| n | seed | cities with < 2 pairs at 45 | tour of 45·n |")
    print("|---|---|---|---|")
    with tempfile.TemporaryDirectory() as work:
        for n in args.counts:
            subprocess.run([BATCH, "-n", str(n), "-s", args.seeds, "-f",
                            "tsplib-upper", "-o", work], check=True,
                           stdout=subprocess.DEVNULL)
            for name in sorted(os.listdir(work)):
                seed = name[name.index("-s") + 2:-len(".tsp")]
                near = shortest_pairs(os.path.join(work, name), n)
                lonely = sum(1 for cities in near if len(cities) < 2)
                if lonely:
                    verdict = "none: optimum above 45·n"
                elif hamiltonian_cycle(near, rng):
                    verdict = "found: optimum exactly 45·n"
                else:
                    verdict = "not found"
                print(f"| {n} | {seed} | {lonely} | {verdict} |", flush=True)
                os.remove(os.path.join(work, name))


if __name__ == "__main__":
    main()
