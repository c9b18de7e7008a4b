#!/usr/bin/env python3
"""gerador-tour -n N -s SEED: the instance by its count and seed, never
stored. Checked against the files gerador-batch writes, and, at a million
cities, against a tour length computed apart from the program, by the
generator written again in tsp_oracle.py.

    seed_instance_test.py GERADOR_TOUR GERADOR_BATCH
"""

import hashlib
import os
import resource
import subprocess
import sys
import tempfile
import time
import unittest

import numpy as np

from tsp_oracle import seed_distances

TOUR = BATCH = None
CHILD_TIMEOUT = 900
SANITIZED = os.environ.get("GERADOR_SANITIZED") == "1"


def run(program, args, cwd):
    return subprocess.run([program] + args, cwd=cwd, capture_output=True,
                          text=True, stdin=subprocess.DEVNULL,
                          timeout=CHILD_TIMEOUT)


def tsplib_tour_cities(path):
    with open(path, "rb") as f:
        text = f.read()
    body = text.split(b"TOUR_SECTION\n")[1].split()
    assert body[-2:] == [b"-1", b"EOF"], body[-2:]
    return np.array(body[:-2], dtype=np.int64) - 1


def file_hash(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


class SeedInstanceTest(unittest.TestCase):

    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.addCleanup(self.work.cleanup)
        self.dir = self.work.name

    def test_the_numpy_oracle_is_gerador_batchs_bytes(self):
        # The oracle the million-city proof is checked by, against the file.
        n, seed = 300, 4294967295
        done = run(BATCH, ["-n", str(n), "-s", str(seed), "-f", "npy"],
                   self.dir)
        self.assertEqual(done.returncode, 0, done.stderr)
        matrix = np.load(os.path.join(self.dir, f"n{n}-s{seed}.npy"))
        i, j = np.indices((n, n))
        self.assertTrue((seed_distances(n, seed, i.ravel(), j.ravel())
                         .reshape(n, n) == matrix).all())

    def test_by_seed_says_what_the_file_says(self):
        # Held whole at these sizes: every bound and search as on the file,
        # the instance's name aside.
        for n, seed in ((5, 1), (17, 2), (300, 1000), (1000, 1017)):
            with self.subTest(n=n):
                name = f"n{n}-s{seed}"
                done = run(BATCH, ["-n", str(n), "-s", str(seed), "-f",
                                   "tsplib"], self.dir)
                self.assertEqual(done.returncode, 0, done.stderr)
                with open(os.path.join(self.dir, "order.txt"), "w") as f:
                    f.write(" ".join(map(str, range(n))) + "\n")
                for options, tours in ((["--optimal"], []),
                                       (["--tsv"], ["order.txt"]),
                                       ([], ["order.txt"])):
                    from_file = run(TOUR, options + [name + ".tsp"] + tours,
                                    self.dir)
                    by_seed = run(TOUR, options + ["-n", str(n), "-s",
                                                   str(seed)] + tours,
                                  self.dir)
                    self.assertEqual(from_file.returncode, 0,
                                     from_file.stderr)
                    self.assertEqual(
                        (by_seed.returncode, by_seed.stdout, by_seed.stderr),
                        (0, from_file.stdout.replace(name + ".tsp", name),
                         from_file.stderr))

    def test_a_million_cities_proven_and_checked_apart(self):
        n, seed = 1000000, 1765886400
        done = run(TOUR, ["--optimal", "-n", str(n), "-s", str(seed), "-o",
                          "million.tour"], self.dir)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertRegex(done.stdout, r"^million\.tour: optimal tour, length "
                         r"45000000: every distance is at least 45 and every "
                         r"step of this tour is 45; effort \d+ of 40000\n$")
        cities = tsplib_tour_cities(os.path.join(self.dir, "million.tour"))
        self.assertEqual(len(cities), n)
        self.assertTrue((np.sort(cities) == np.arange(n)).all(),
                        "not every city once")
        steps = seed_distances(n, seed, cities, np.roll(cities, -1))
        self.assertEqual(int(steps.sum()), 45 * n)
        # The checker agrees, with the same bound.
        checked = run(TOUR, ["-n", str(n), "-s", str(seed), "million.tour"],
                      self.dir)
        self.assertEqual((checked.returncode, checked.stdout), (0,
            f"n{n}-s{seed}: {n} cities, every tour at least {45 * n} "
            "(every distance is at least 45)\n"
            f"million.tour: valid, length {45 * n}, optimal\n"))

    def test_no_claim_beyond_the_effort(self):
        # Computed on demand: where no tour of 45 a step is found within the
        # effort, undecided, status 3, nothing written; a tour checked gets
        # 45 times n and no more.
        n = 200000
        done = run(TOUR, ["--optimal", "--effort", "5", "-n", str(n), "-s",
                          "7", "-o", "t.tour"], self.dir)
        self.assertEqual(done.returncode, 3)
        self.assertRegex(done.stderr, r"^gerador-tour: n200000-s7: undecided "
                         r"within the effort 5: the shortest tour found is "
                         r"\d+ long")
        self.assertFalse(os.path.exists(os.path.join(self.dir, "t.tour")))
        with open(os.path.join(self.dir, "order.txt"), "w") as f:
            f.write("\n".join(map(str, range(n))) + "\n")
        checked = run(TOUR, ["--tsv", "-n", str(n), "-s", "7", "order.txt"],
                      self.dir)
        row = dict(zip(checked.stdout.splitlines()[0].split("\t"),
                       checked.stdout.splitlines()[1].split("\t")))
        cities = np.arange(n)
        self.assertEqual(int(row["length"]), int(seed_distances(
            n, 7, cities, np.roll(cities, -1)).sum()))
        self.assertEqual((row["bound"], row["optimal"], row["proof"]),
                         (str(45 * n), "no", "every distance is at least 45"))

    # AddressSanitizer reserves more address space than any limit leaves;
    # the computed text is checked against the held one there too, by the
    # unit tests.
    if not SANITIZED:
        def test_a_batch_too_large_to_hold_is_computed_as_written(self):
            # Under an address-space limit (ulimit -v) that no triangle of
            # 20000 cities (200 MB) fits, the batch computes the instance from
            # its seed as it writes it: the same bytes as the triangle gives,
            # in a few megabytes, and says so.
            n, seed, limit = 20000, 1765886400, 256 << 20

            def limited():
                resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

            said_path = os.path.join(self.dir, "said")
            start = time.monotonic()
            with open(said_path, "w") as said:
                child = subprocess.Popen(
                    [BATCH, "-n", str(n), "-s", str(seed), "-o", "computed"],
                    cwd=self.dir, stdin=subprocess.DEVNULL,
                    stdout=subprocess.DEVNULL, stderr=said, preexec_fn=limited)
            pid = 0
            try:
                while pid == 0:
                    pid, status, usage = os.wait4(child.pid, os.WNOHANG)
                    if pid == 0 and time.monotonic() - start > CHILD_TIMEOUT:
                        self.fail(f"the batch ran past {CHILD_TIMEOUT} s")
                    time.sleep(0.01)
            finally:
                if pid == 0:
                    child.kill()
                    os.waitpid(child.pid, 0)
                    status = 0
                child.returncode = os.waitstatus_to_exitcode(status)
            with open(said_path) as f:
                said = f.read()
            self.assertEqual(os.waitstatus_to_exitcode(status), 0, said)
            self.assertTrue(said.startswith(
                f"gerador-batch: instances of {n} cities are computed as "
                "they are written, not held: an instance of 20000 cities "
                "and its job's threads take "), said)
            self.assertLess(usage.ru_maxrss * 1024, 64 << 20)
            held = run(BATCH, ["-n", str(n), "-s", str(seed), "-o", "held"],
                       self.dir)
            self.assertEqual((held.returncode, held.stderr), (0, ""))
            name = f"n{n}-s{seed}.txt"
            computed_hash, held_hash = (
                file_hash(os.path.join(self.dir, folder, name))
                for folder in ("computed", "held"))
            self.assertEqual(computed_hash, held_hash)

        def test_memory_refused_is_said(self):
            # Each city's two pairs of 2^31 - 1 cities take 16 GB: under
            # ulimit -v the allocation fails, and says so, status 1.
            def limited():
                resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))

            done = subprocess.run(
                [TOUR, "--two-cheapest", "-n", "2147483647", "-s", "1"],
                cwd=self.dir, capture_output=True, text=True,
                stdin=subprocess.DEVNULL, timeout=CHILD_TIMEOUT,
                preexec_fn=limited)
            self.assertEqual((done.returncode, done.stdout, done.stderr),
                             (1, "", "gerador-tour: n2147483647-s1: not "
                              "enough memory for the two cheapest pairs of "
                              "its 2147483647 cities\n"))

    def test_the_two_cheapest_pairs_in_parts_make_the_whole_bound(self):
        # Split over the rows into any number of parts, put together, the
        # bound is that of every pair at once, worked out here by NumPy
        # from the batch's file; 1000 cities of seed 1000 have a bound of
        # 45001 by it (the README's table).
        n, seed = 1000, 1000
        done = run(BATCH, ["-n", str(n), "-s", str(seed), "-f", "npy"],
                   self.dir)
        self.assertEqual(done.returncode, 0, done.stderr)
        d = np.load(os.path.join(self.dir, f"n{n}-s{seed}.npy")).astype(
            np.int64)
        np.fill_diagonal(d, 1 << 40)
        twice = int(np.sort(d, axis=1)[:, :2].sum())
        self.assertEqual(-(-twice // 2), 45001)
        for parts in (1, 3, 7, 1500):
            with self.subTest(parts=parts):
                files = []
                for part in range(1, parts + 1):
                    name = f"p{parts}-{part}.txt"
                    made = run(TOUR, ["--two-cheapest", "-n", str(n), "-s",
                                      str(seed), "--part",
                                      f"{part}/{parts}", "-o", name], self.dir)
                    self.assertEqual(made.returncode, 0, made.stderr)
                    files.append(name)
                combined = run(TOUR, ["--combine"] + files[::-1], self.dir)
                self.assertEqual(
                    (combined.returncode, combined.stdout),
                    (0, f"n{n}-s{seed}: {n} cities, every tour at least "
                        f"{-(-twice // 2)} (each city's two cheapest pairs, "
                        f"from {parts} part{'s' if parts > 1 else ''})\n"))
        # What is not one instance's whole set of parts is refused.
        run(TOUR, ["--two-cheapest", "-n", "999", "-s", str(seed), "--part",
                   "2/3", "-o", "other.txt"], self.dir)
        with open(os.path.join(self.dir, "p3-1.txt")) as whole:
            text = whole.read()
        # Cut within the last city's pair: "45 4" of "45 45" would read as a
        # whole line but for its missing line break.
        with open(os.path.join(self.dir, "cut.txt"), "w") as f:
            f.write(text[:-2])
        for files, said in (
                (["p3-1.txt", "p3-2.txt"], "part 3/3 is missing"),
                (["p3-1.txt", "p3-1.txt", "p3-2.txt", "p3-3.txt"],
                 "part 1/3 is given twice"),
                (["p3-1.txt", "other.txt", "p3-3.txt"],
                 "the parts are not of one instance split one way: "
                 "n1000-s1000 in 3 and n999-s1000 in 3"),
                (["p3-1.txt", "cut.txt"], "cut.txt: line "),
                (["p3-1.txt", f"n{n}-s{seed}.npy"],
                 f"n{n}-s{seed}.npy: line 1: not the two cheapest pairs")):
            with self.subTest(files=files):
                done = run(TOUR, ["--combine"] + files, self.dir)
                self.assertEqual((done.returncode, done.stdout), (1, ""))
                self.assertTrue(done.stderr.startswith("gerador-tour: " +
                                                       said), done.stderr)

    def test_a_part_of_more_parts_than_rows_is_counted_in_64_bits(self):
        # Stepping a row number by 2^31 - 1 parts passes 2^31: a 32-bit
        # step once wrapped to a negative row and read far outside the
        # triangle. Part 2 holds row 1 alone: cities 1 and 2's one pair.
        done = run(TOUR, ["--two-cheapest", "-n", "3", "-s", "1", "--part",
                          "2/2147483647"], self.dir)
        d12 = int(seed_distances(3, 1, [1], [2])[0])
        self.assertEqual(
            (done.returncode, done.stdout),
            (0, "gerador two cheapest pairs: n 3, seed 1, part "
                f"2/2147483647\n- -\n{d12} -\n{d12} -\n"))

    def test_parts_not_of_their_instance_are_refused(self):
        # A part names its instance: the pairs it gives are computed again
        # from the seed for a sample of cities (every city up to 8192), so
        # that an edited part, or another seed's, gives no false bound. n10-s78's optimum is 552; a part of seed 79 under
        # seed 78's name once gave 630, and "144 144" for every city 1440.
        made = run(TOUR, ["--two-cheapest", "-n", "10", "-s", "78", "-o",
                          "p.txt"], self.dir)
        self.assertEqual(made.returncode, 0, made.stderr)
        run(TOUR, ["--two-cheapest", "-n", "10", "-s", "79", "-o",
                   "other.txt"], self.dir)
        made = run(TOUR, ["--two-cheapest", "-n", "1000", "-s", "5", "--part",
                          "2/2", "-o", "large2.txt"], self.dir)
        self.assertEqual(made.returncode, 0, made.stderr)
        run(TOUR, ["--two-cheapest", "-n", "1000", "-s", "5", "--part", "1/2",
                   "-o", "large1.txt"], self.dir)

        def lines(name):
            with open(os.path.join(self.dir, name)) as f:
                return f.read().splitlines(True)

        def write(name, text):
            with open(os.path.join(self.dir, name), "w") as f:
                f.write(text)

        part = lines("p.txt")
        write("renamed.txt", part[0] + "".join(lines("other.txt")[1:]))
        write("dear.txt", part[0] + "144 144\n" * 10)
        low = part[:4] + ["45 45\n"] + part[5:]
        write("lowered.txt", "".join(low))
        large = lines("large1.txt")
        write("large-dear.txt", large[0] + "144 144\n" * 1000)
        # One city among a thousand: every city's pairs are computed again
        # at this size, where a sample of 64 let the edit through.
        one = large[:701] + ["144 144\n"] + large[702:]
        write("large-one.txt", "".join(one))
        for files, city in ((["renamed.txt"], 0), (["dear.txt"], 0),
                            (["lowered.txt"], 3),
                            (["large-dear.txt", "large2.txt"], None),
                            (["large-one.txt", "large2.txt"], 700)):
            with self.subTest(files=files):
                done = run(TOUR, ["--combine"] + files, self.dir)
                self.assertEqual((done.returncode, done.stdout), (1, ""))
                self.assertRegex(
                    done.stderr, r"^gerador-tour: part 1/[12] is not of "
                    r"n\d+-s\d+: it gives city \d+ other pairs than its "
                    r"seed does\n$")
                if city is not None:
                    self.assertIn(f"city {city} ", done.stderr)

    def test_a_parts_header_is_read_by_the_number_rules(self):
        # Each number in digits alone, within its type: sscanf's %d once
        # read n 4294967306 as 10, seed -1 as 4294967295, and took n +10.
        made = run(TOUR, ["--two-cheapest", "-n", "10", "-s", "78", "-o",
                          "p.txt"], self.dir)
        self.assertEqual(made.returncode, 0, made.stderr)
        with open(os.path.join(self.dir, "p.txt")) as f:
            body = f.read().split("\n", 1)[1]
        for header in ("n 4294967306, seed 78, part 1/1",
                       "n 10, seed -1, part 1/1", "n +10, seed 78, part 1/1",
                       "n 10, seed 4294967374, part 1/1",
                       "n 10, seed 78, part 1/2147483648",
                       "n 10, seed 78, part 0/1", "n 10, seed 78, part 1/1 ",
                       "n 010 , seed 78, part 1/1"):
            with self.subTest(header=header):
                with open(os.path.join(self.dir, "h.txt"), "w") as f:
                    f.write("gerador two cheapest pairs: " + header + "\n" +
                            body)
                done = run(TOUR, ["--combine", "h.txt"], self.dir)
                self.assertEqual(
                    (done.returncode, done.stdout, done.stderr),
                    (1, "", "gerador-tour: h.txt: line 1: not the two "
                        "cheapest pairs that gerador-tour --two-cheapest "
                        "writes\n"))

    @unittest.skipIf(SANITIZED, "the sanitizers take more address space "
                     "than the limit leaves")
    def test_a_parts_count_asks_no_memory_before_its_lines(self):
        # A header saying 2^31 - 1 cities once reserved 16 GB before a line
        # was read, and an endless line was read whole: under an address
        # space of 256 MB both ended by an uncaught bad_alloc.
        def limited():
            resource.setrlimit(resource.RLIMIT_AS, (256 << 20, 256 << 20))

        with open(os.path.join(self.dir, "big.txt"), "w") as f:
            f.write("gerador two cheapest pairs: n 2147483647, seed 1, "
                    "part 1/1\n45 45\n45 45\n")
        for path, said in (
                ("big.txt", "big.txt: line 4: the file ends before city 2"),
                ("/dev/zero", "/dev/zero: line 1: not the two cheapest pairs "
                 "that gerador-tour --two-cheapest writes")):
            with self.subTest(path=path):
                done = subprocess.run(
                    [TOUR, "--combine", path], cwd=self.dir,
                    capture_output=True, text=True, stdin=subprocess.DEVNULL,
                    timeout=CHILD_TIMEOUT, preexec_fn=limited)
                self.assertEqual((done.returncode, done.stdout, done.stderr),
                                 (1, "", "gerador-tour: " + said + "\n"))

    def test_usage(self):
        for args, said in (
                (["-n", "5"], "-n and -s name an instance together: give "
                              "both"),
                (["-s", "5"], "-n and -s name an instance together: give "
                              "both"),
                (["-n", "0", "-s", "1"], "-n 0: give one count of cities, 1 "
                                         "to 2147483647"),
                (["-n", "2147483648", "-s", "1"],
                 "-n 2147483648: give one count of cities, 1 to 2147483647"),
                (["-n", "5", "-s", "1,2"],
                 "-s 1,2: give one seed, 0 to 4294967295"),
                (["-n", "5", "-s", "4294967296"],
                 "-s 4294967296: give one seed, 0 to 4294967295"),
                (["--optimal", "-n", "5", "-s", "1", "a", "b"],
                 "--optimal takes the instance and at most one starting "
                 "tour"),
                (["--two-cheapest", "a.txt"],
                 "--two-cheapest takes -n and -s, and --part and -o, alone"),
                (["--two-cheapest", "-n", "5", "-s", "1", "--part", "4/3"],
                 "--part 4/3: give I/P, part I of P, I from 1 to P"),
                (["-n", "5", "-s", "1", "--part", "1/3"],
                 "--part is for --two-cheapest"),
                (["--combine"], "--combine takes the files of the parts "
                                "alone"),
                (["--combine", "-n", "5", "-s", "1", "a"],
                 "--combine takes the files of the parts alone"),
                # Options the command would take and do nothing with.
                (["--combine", "a", "-o", "out"],
                 "--combine takes the files of the parts alone"),
                (["--combine", "--effort", "5", "a"],
                 "--combine takes the files of the parts alone"),
                (["--combine", "--tsv", "a"],
                 "--combine takes the files of the parts alone"),
                (["--two-cheapest", "-n", "5", "-s", "1", "--effort", "5"],
                 "--two-cheapest takes -n and -s, and --part and -o, alone"),
                (["--two-cheapest", "-n", "5", "-s", "1", "-j", "2"],
                 "--two-cheapest takes -n and -s, and --part and -o, alone"),
                (["--two-cheapest", "-n", "5", "-s", "1", "--time-limit",
                  "1"],
                 "--two-cheapest takes -n and -s, and --part and -o, alone"),
                (["--optimal", "-n", "5", "-s", "1", "-j", "2"],
                 "-j is for checking tours, not with --optimal"),
                (["--optimal", "-n", "5", "-s", "1", "--bound-iterations",
                  "3"],
                 "--bound-iterations is for checking tours, not with "
                 "--optimal"),
                (["-n", "5", "-s", "1", "-n", "6"],
                 "-n is given twice: give it once"),
                (["-n", "5", "-s", "1", "--effort", "3", "--effort", "4"],
                 "--effort is given twice: give it once")):
            with self.subTest(args=args):
                done = run(TOUR, args, self.dir)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stderr.splitlines()[0],
                                 "gerador-tour: " + said)


if __name__ == "__main__":
    TOUR, BATCH = sys.argv[1:3]
    del sys.argv[1:3]
    unittest.main()
