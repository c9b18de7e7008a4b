"""The gerador Python package, the build's (build/python): instances bit
for bit as gerador-batch writes them, every format read back, what is
refused, hostile files under a memory limit, tours, bounds and optimal
tours equal to gerador-tour's, and the README's install into a virtual
environment without a network.

    PYTHONPATH=build/python GERADOR_BATCH=build/gerador-batch \
      GERADOR_TOUR=build/gerador-tour python3 -m pytest tests/python_test.py
"""

import itertools
import math
import os
import re
import resource
import shutil
import stat
import struct
import subprocess
import sys
import threading

import numpy as np
import pytest

import gerador
from null_device import make_endless_device, make_null_device
from tsp_oracle import seed_distances

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BATCH = os.environ.get("GERADOR_BATCH",
                       os.path.join(ROOT, "build", "gerador-batch"))
TOUR = os.environ.get("GERADOR_TOUR",
                      os.path.join(ROOT, "build", "gerador-tour"))
# No child here should come near this; one that hangs fails its test.
CHILD_TIMEOUT = 600
COUNTS = [0, 1, 2, 1023, 1024]
SEEDS = [0, 1, 1765886400, 4294967295]


def batch_files(folder, counts, seeds, form, *more):
    subprocess.run([BATCH, "-n", ",".join(map(str, counts)), "-s",
                    ",".join(map(str, seeds)), "-f", form, "-o", str(folder),
                    *more], check=True, capture_output=True,
                   timeout=CHILD_TIMEOUT)


@pytest.fixture(scope="module")
def made(tmp_path_factory):
    """gerador-batch's files of every count and seed, in every format."""
    folder = tmp_path_factory.mktemp("made")
    for form in ["txt", "npy"]:
        batch_files(folder, COUNTS, SEEDS, form)
    for form in ["tsplib", "tsplib-upper"]:
        batch_files(folder / form, COUNTS[1:], SEEDS, form)
    return folder


@pytest.mark.parametrize("seed", SEEDS)
@pytest.mark.parametrize("n", COUNTS)
def test_instance_is_what_gerador_batch_writes(made, n, seed):
    d = gerador.instance(n, seed)
    assert d.dtype == np.int32 and d.shape == (n, n)
    with open(made / f"n{n}-s{seed}.txt", "rb") as f:
        numbers = np.array(f.read().split(), dtype=np.int64)
    assert numbers[0] == n
    assert (d == numbers[1:].reshape(n, n)).all()
    assert (np.load(made / f"n{n}-s{seed}.npy") == d).all()


def test_the_known_instance_of_seed_0():
    assert gerador.instance(4, 0).tolist() == [
        [0, 45, 85, 65], [45, 0, 57, 121], [85, 57, 0, 133],
        [65, 121, 133, 0]]


@pytest.mark.parametrize("seed", SEEDS)
@pytest.mark.parametrize("name", ["n{n}-s{seed}.txt", "n{n}-s{seed}.npy",
                                  "tsplib/n{n}-s{seed}.tsp",
                                  "tsplib-upper/n{n}-s{seed}.tsp"])
def test_every_format_reads_back_as_the_instance(made, name, seed):
    for n in [1, 2, 1023]:
        d = gerador.read(made / name.format(n=n, seed=seed))
        assert d.dtype == np.int32
        assert (d == gerador.instance(n, seed)).all(), n


@pytest.mark.parametrize("form", ["txt", "tsplib", "tsplib-upper", "npy"])
def test_write_then_read_gives_the_matrix(tmp_path, form):
    # A matrix past gerador's distances, up to the largest 32-bit one.
    d = np.array([[0, 7, 2147483647], [7, 0, 1000000],
                  [2147483647, 1000000, 0]], dtype=np.int32)
    path = tmp_path / f"m.{form}"
    gerador.write(path, d, format=form)
    assert (gerador.read(path) == d).all()
    assert os.listdir(tmp_path) == [f"m.{form}"]


def test_write_follows_links_and_writes_devices_straight(tmp_path):
    d = gerador.instance(5, 1)
    (tmp_path / "old.txt").write_bytes(b"old")
    (tmp_path / "link.txt").symlink_to("old.txt")
    gerador.write(tmp_path / "link.txt", d)
    assert (tmp_path / "link.txt").is_symlink()
    assert np.array_equal(gerador.read(tmp_path / "old.txt"), d)
    device = tmp_path / "null"
    if not make_null_device(device):
        pytest.skip("mknod needs root")
    gerador.write(device, d)
    assert stat.S_ISCHR(os.lstat(device).st_mode)
    assert sorted(p.name for p in tmp_path.iterdir()) == [
        "link.txt", "null", "old.txt"]


def test_writes_on_many_threads_leave_only_their_files(tmp_path):
    # Each write lets the other threads run while it writes: none may take
    # another's temporary, or its file, with it.
    matrices = [gerador.instance(300, seed) for seed in range(8)]
    failures = []

    def write(k):
        try:
            for form in gerador.FORMATS:
                gerador.write(tmp_path / f"{k}.{form}", matrices[k],
                              format=form)
        except Exception as error:  # noqa: BLE001 - reported below
            failures.append(error)
    threads = [threading.Thread(target=write, args=(k,)) for k in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert failures == []
    assert sorted(p.name for p in tmp_path.iterdir()) == sorted(
        f"{k}.{form}" for k in range(8) for form in gerador.FORMATS)
    for k in range(8):
        for form in gerador.FORMATS:
            assert np.array_equal(gerador.read(tmp_path / f"{k}.{form}"),
                                  matrices[k])


def test_write_is_byte_for_byte_gerador_batch(made, tmp_path):
    d = gerador.instance(1023, 1765886400)
    for form, extension, folder in [("txt", "txt", ""),
                                    ("tsplib", "tsp", "tsplib"),
                                    ("tsplib-upper", "tsp", "tsplib-upper"),
                                    ("npy", "npy", "")]:
        name = f"n1023-s1765886400.{extension}"
        comment = "gerador instance, seed 1765886400, 1023 cities, every " \
                  "tour at least 46035"
        gerador.write(tmp_path / name, d, format=form, comment=comment)
        assert (tmp_path / name).read_bytes() == \
            (made / folder / name).read_bytes(), form


HEADER = (b"NAME: x\nTYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EXPLICIT\n"
          b"EDGE_WEIGHT_FORMAT: FULL_MATRIX\nEDGE_WEIGHT_SECTION\n")


@pytest.mark.parametrize("content, fault", [
    (b"3 0 45 85 45 0 65 85 65 ",
     "the file ends after 8 of the matrix's 9 numbers"),
    (b"2 0 45 45 0 7 ", "line 1: '7' follows the whole matrix"),
    (b"2 0 45 46 0 ", "line 1: the matrix is not symmetric: row 1 column 0 "
                      "holds 46, row 0 column 1 holds 45"),
    (b"2 0 2147483648 2147483648 0 ",
     "line 1: the distance 2147483648 is out of range: distances are 0 to "
     "2147483647"),
    (b"", "the file is empty"),
    (b"-1 ", "line 1: the count -1 is not a count of cities"),
    (HEADER + b"0 45\n46 0\nEOF\n", "line 8: the matrix is not symmetric: "
                                    "row 2 column 1 holds 46"),
    (HEADER + b"0 45\n45\nEOF\n", "line 9: EOF ends the matrix after 3 "
                                 "of its 4 numbers"),
    (HEADER + b"0 45\n45 -1\nEOF\n", "line 8: the distance -1 is out of "
                                     "range"),
    (HEADER + b"0 45\n45 99999999999\nEOF\n", "line 8: the distance "
                                              "99999999999 is out of range"),
    (HEADER.replace(b"EXPLICIT", b"EUC_2D"),
     "line 6: EDGE_WEIGHT_SECTION comes after an EDGE_WEIGHT_TYPE of "
     "coordinates, whose cities come in NODE_COORD_SECTION"),
    (HEADER.replace(b"FULL_MATRIX", b"UPPER_COL"),
     "line 5: EDGE_WEIGHT_FORMAT UPPER_COL is not read"),
    (HEADER.replace(b"DIMENSION: 2", b"DIMENSION: 0"),
     "line 3: DIMENSION 0: an instance needs a city"),
    (HEADER.replace(b"TYPE: TSP", b"TYPE: ATSP"),
     "line 2: TYPE ATSP: only symmetric instances"),
    (b"NAME: x\nTYPE: TSP\n", "the file ends before EDGE_WEIGHT_SECTION"),
])
def test_what_is_not_a_whole_instance_is_refused(tmp_path, content, fault):
    # The messages are gerador-tour's: one reader for both.
    path = tmp_path / "bad"
    path.write_bytes(content)
    with pytest.raises(gerador.NotAnInstance) as refused:
        gerador.read(path)
    assert isinstance(refused.value, ValueError)
    assert str(refused.value).startswith(fault), str(refused.value)
    said = subprocess.run([TOUR, "bad"], cwd=tmp_path, capture_output=True,
                          timeout=CHILD_TIMEOUT).stderr.decode()
    assert said == f"gerador-tour: bad: {refused.value}\n"


@pytest.mark.parametrize("content, matrix", [
    # The reader takes what gerador-tour takes: any blanks and line breaks,
    # no space after the last number.
    (b"2\n0 45\n45 0\n", [[0, 45], [45, 0]]),
    (b"2 0 45 45 0", [[0, 45], [45, 0]]),
    (b" 2  0\t45\r\n45 0 \n\n", [[0, 45], [45, 0]]),
    (b"0 ", np.zeros((0, 0), np.int32)),
])
def test_what_gerador_tour_reads_is_read(tmp_path, content, matrix):
    (tmp_path / "i").write_bytes(content)
    d = gerador.read(tmp_path / "i")
    assert d.dtype == np.int32 and np.array_equal(d, matrix)


def test_a_file_that_cannot_be_read_raises_what_open_raises(tmp_path):
    with pytest.raises(FileNotFoundError):
        gerador.read(tmp_path / "missing.txt")
    with pytest.raises(FileNotFoundError):
        gerador.read_tour(tmp_path / "missing.tour")
    with pytest.raises(IsADirectoryError):
        gerador.read(tmp_path)


@pytest.mark.parametrize("array, fault", [
    (np.zeros((2, 3), np.int32), "the .npy array has the shape (2, 3), not "
                                 "(n, n)"),
    (np.zeros((2, 2), np.float64), "the .npy array holds '<f8', not "
                                   "integers"),
    (np.array([[0, 1], [2, 0]], np.int64), "the matrix is not symmetric: "
                                           "row 1 column 0 holds 2"),
    (np.array([[0, 2**40], [2**40, 0]], np.int64),
     "row 0 column 1: the distance 1099511627776 is out of range"),
    (np.array([[0, -3], [-3, 0]], np.int16),
     "row 0 column 1: the distance -3 is out of range"),
])
def test_npy_that_is_not_an_instance_is_refused(tmp_path, array, fault):
    path = tmp_path / "bad.npy"
    np.save(path, array)
    with pytest.raises(gerador.NotAnInstance) as refused:
        gerador.read(path)
    assert str(refused.value).startswith(fault), str(refused.value)


@pytest.mark.parametrize("array", [
    np.array([[0, 7], [7, 0]], ">i4"), np.array([[0, 7], [7, 0]], np.uint8),
    np.array([[0, 7], [7, 0]], np.int64), np.array([[0, 7], [7, 0]], "<u2"),
    np.asfortranarray(gerador.instance(5, 3)).astype(np.int16)])
def test_npy_of_any_integer_type_is_read(tmp_path, array):
    np.save(tmp_path / "i.npy", array)
    d = gerador.read(tmp_path / "i.npy")
    assert d.dtype == np.int32 and np.array_equal(d, array)


@pytest.mark.parametrize("header", [
    "{'descr': '<i4', 'fortran_order': False, 'shape': (2, 2), }",
    "{'descr': 'i4', 'fortran_order': False, 'shape': (2, 2), }",
    '{"descr": "<i4", "fortran_order": True, "shape": (2,2)}',
    "{'shape': (2, 2), 'descr': '<i4', 'descr': '|u1', 'fortran_order': False}",
    "{'descr': '<i4', 'fortran_order': 'yes', 'shape': (2, 2)}",
    "{'descr': '<i4', 'fortran_order': False, 'shape': (2, 2), 'x': 1}",
    "{'descr': '<i4', 'fortran_order': False, 'shape': (2, 2)} x",
    "{'descr': '<i4', 'shape': (2, 2)}",
    "{'descr': '<i4', 'fortran_order': False, 'shape': (02, 02)}",
    "{'descr': '<i4', 'fortran_order': False, 'shape': (2, 2),,}",
    "{'descr': '<i4', 'fortran_order': False, 'shape': (2)}",
    "{'descr': '<i4' 'fortran_order': False, 'shape': (2, 2)}",
    # What NumPy takes beside what it writes: C's type codes, Python 2's
    # longs and u'' strings, comments; C's long, whose size depends on the
    # machine, the reader refuses, as NumPy here does for want of bytes.
    "{'descr': 'i', 'fortran_order': False, 'shape': (2, 2)}",
    "{'descr': '<I', 'fortran_order': False, 'shape': (2, 2)}",
    "{'descr': '<l', 'fortran_order': False, 'shape': (2, 2)}",
    "{'descr': '<i4', 'fortran_order': False, 'shape': (2L, 2L)}",
    "{u'descr': u'<i4', u'fortran_order': False, u'shape': (2, 2)}",
    "{'descr': '<i4', 'fortran_order': False, 'shape': (2, 2)} # written",
    "{'descr': '<i4', # the type\n 'fortran_order': False, 'shape': (2, 2)}",
])
def test_npy_headers_are_read_as_numpy_reads_them(tmp_path, header):
    # NumPy's own reader is the oracle: what it loads is read alike, what
    # it refuses is refused.
    text = header.encode()
    text += b" " * (63 - (len(text) + 10) % 64) + b"\n"
    path = tmp_path / "h.npy"
    path.write_bytes(b"\x93NUMPY\x01\x00" + struct.pack("<H", len(text)) +
                     text + struct.pack("<4i", 0, 7, 7, 0))
    try:
        expected = np.load(path)
    except ValueError:
        with pytest.raises(gerador.NotAnInstance):
            gerador.read(path)
        return
    assert np.array_equal(gerador.read(path), expected)


# Each is refused with the reader's message before memory is taken for what
# the file claims; a 2 GiB address space would not hold the claim.
HOSTILE = [
    ("npy", "the .npy file holds 16 bytes of its array, whose shape "
            "(100000, 100000) needs 40000000000"),
    ("tsplib", "the file ends after 3 of the matrix's 90000000000 numbers"),
    ("npy-negative", "row 0 column 1: the distance -1 is out of range"),
]


def hostile_file(path, kind):
    if kind == "tsplib":
        path.write_bytes(b"TYPE: TSP\nDIMENSION: 300000\nEDGE_WEIGHT_TYPE: "
                         b"EXPLICIT\nEDGE_WEIGHT_FORMAT: FULL_MATRIX\n"
                         b"EDGE_WEIGHT_SECTION\n0 1 2\n")
        return
    if kind == "npy-negative":
        with open(path, "wb") as f:
            np.save(f, np.array([[0, -1], [-1, 0]], np.int32))
        return
    header = b"{'descr': '<i4', 'fortran_order': False, 'shape': (100000, " \
             b"100000), }"
    header += b" " * (63 - (len(header) + 10) % 64) + b"\n"
    path.write_bytes(b"\x93NUMPY\x01\x00" + len(header).to_bytes(2, "little")
                     + header + np.array([0, 1, 1, 0], "<i4").tobytes())


def refusal_in_a_child(folder, call, limit=None, timeout=CHILD_TIMEOUT):
    """What gerador.`call`('...') says as it refuses, run in a child of its
    own in folder, which the timeout kills should it hang, under an
    address-space limit where one is given."""
    code = ("import gerador\n"
            "try:\n"
            f"    gerador.{call}\n"
            "except gerador.NotAnInstance as fault:\n"
            "    print(fault)\n")
    limited = None if limit is None else (
        lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
    run = subprocess.run([sys.executable, "-c", code], cwd=folder,
                         capture_output=True, text=True, timeout=timeout,
                         preexec_fn=limited)
    assert (run.returncode, run.stderr) == (0, "")
    return run.stdout


@pytest.mark.parametrize("kind, fault", HOSTILE)
def test_hostile_files_are_refused_within_2_gib(tmp_path, kind, fault):
    if os.environ.get("GERADOR_SANITIZED") == "1":
        pytest.skip("the sanitizers take no address-space limit")
    hostile_file(tmp_path / "hostile", kind)
    said = refusal_in_a_child(tmp_path, "read('hostile')", limit=2 << 30)
    assert said.startswith(fault), said


@pytest.mark.parametrize("read", ["read", "read_tour"])
def test_input_that_never_ends_is_refused(tmp_path, read):
    if not make_endless_device(tmp_path / "zero"):
        pytest.skip("mknod needs root")
    said = refusal_in_a_child(tmp_path, f"{read}('zero')", timeout=60)
    assert "is too long for a" in said


@pytest.mark.parametrize("dimension", [1000000007, 2000000000])
def test_a_tour_that_only_claims_many_cities_takes_no_memory(tmp_path,
                                                             dimension):
    # A 44-byte tour whose DIMENSION claims a billion cities: refused with
    # its true fault under a limit far below what a line per claimed city
    # would take.
    if os.environ.get("GERADOR_SANITIZED") == "1":
        pytest.skip("the sanitizers take no address-space limit")
    (tmp_path / "t.tour").write_text(
        f"TYPE: TOUR\nDIMENSION: {dimension}\nTOUR_SECTION\n1\n-1\n")
    said = refusal_in_a_child(tmp_path, "read_tour('t.tour')", limit=2 << 30)
    assert said == "city 2 is missing\n"


@pytest.mark.parametrize("n, seed, error", [
    (2.5, 0, TypeError), ("3", 0, TypeError), (True, 0, TypeError),
    (3, 1.5, TypeError), (3, None, TypeError), (np.float64(3), 0, TypeError),
    (-1, 0, ValueError), (2**31, 0, ValueError), (3, -1, ValueError),
    (3, 2**32, ValueError),
])
def test_instance_takes_integers_in_range_only(n, seed, error):
    with pytest.raises(error):
        gerador.instance(n, seed)
    with pytest.raises(error):
        gerador.Instance(n, seed)


@pytest.mark.parametrize("seed", SEEDS)
@pytest.mark.parametrize("n", [1, 2, 1023, 1024])
def test_an_instance_by_seed_is_gerador_batchs_bytes(made, n, seed):
    # Every row, as the file holds it, and its pairs one by one.
    d = gerador.Instance(n, seed)
    matrix = np.load(made / f"n{n}-s{seed}.npy")
    assert (d[np.arange(n)] == matrix).all()
    assert all((d[i] == matrix[i]).all() for i in (0, n // 2, n - 1))
    i, j = np.indices((n, n))
    assert (d[i, j] == matrix).all()


@pytest.mark.parametrize("key", [
    (3, 5), (5, 3), (-1, -2), (np.int64(7), np.uint8(2)), 4, (4,),
    (4, slice(None)), (slice(None), 6), (slice(2, 9, 3), slice(None, 5)),
    (slice(None, None, -1), 0), np.array([[1, 2], [3, 29]]),
    (np.array([[1, 2], [3, 29]]), np.array([0, -1])),
    (np.array([1, 2, 3]), 7), (7, np.array([1, 2, 3])),
    (slice(1, 4), np.array([[0], [5]])), (np.array([[0], [5]]), slice(1, 4)),
    (np.array([], dtype=np.int64), 3), (slice(5, 5), slice(None)),
])
def test_an_instance_by_seed_indexes_as_its_array(key):
    d = gerador.Instance(30, 1765886400)
    array = gerador.instance(30, 1765886400)
    got, want = d[key], array[key]
    assert np.shape(got) == np.shape(want)
    assert np.asarray(got).dtype == np.int32
    assert np.array_equal(got, want)


@pytest.mark.parametrize("key, error", [
    ((30, 0), IndexError), ((0, -31), IndexError), ((True, 1), IndexError),
    (np.array([0.5]), IndexError), ((1, 2, 3), IndexError),
    ((np.array([1, 2]), np.array([1, 2, 3])), IndexError),
])
def test_an_instance_by_seed_refuses_what_its_array_refuses(key, error):
    with pytest.raises(error):
        gerador.Instance(30, 0)[key]


@pytest.mark.parametrize("key", [
    (np.uint64(2**64 - 1), 0), (0, np.uint64(2**63)), (2**63, 0),
    (-(2**63) - 1, 0), (np.array([1, 2**64 - 1], dtype=np.uint64), 0),
    (np.array([2**63], dtype=np.uint64), slice(None)),
])
def test_an_index_past_64_bits_is_refused_as_it_is(key):
    # An unsigned index was cast to int64 before its check: 2**64 - 1
    # became -1 and read d[6, 0] of seven cities, 2**63 a negative index.
    with pytest.raises(IndexError, match=r"index (18446744073709551615|"
                       r"9223372036854775808|-9223372036854775809) is out "
                       r"of range for 7 cities"):
        gerador.Instance(7, 12345)[key]


def test_a_block_takes_memory_for_its_cities_alone(tmp_path):
    # Under 2 GiB of address space, far below the 16 GiB of
    # np.arange(2**31 - 1) that a slice once built before it took its few
    # cities; the distances from the generator written again apart.
    if os.environ.get("GERADOR_SANITIZED") == "1":
        pytest.skip("the sanitizers take no address-space limit")
    n = 2**31 - 1
    code = ("import gerador\n"
            f"d = gerador.Instance({n}, 5)\n"
            "print(d[:3, :3].tolist(), d[-2:, -3::2].tolist())\n")
    limit = 2 << 30
    run = subprocess.run(
        [sys.executable, "-c", code], cwd=tmp_path, capture_output=True,
        text=True, timeout=CHILD_TIMEOUT, preexec_fn=lambda: resource.setrlimit(
            resource.RLIMIT_AS, (limit, limit)))
    assert (run.returncode, run.stderr) == (0, "")
    head = np.arange(3)
    tail_rows, tail_cols = np.arange(n - 2, n), np.array([n - 3, n - 1])
    want = [seed_distances(n, 5, *np.meshgrid(rows, cols, indexing="ij"))
            .tolist() for rows, cols in ((head, head), (tail_rows, tail_cols))]
    assert run.stdout == f"{want[0]} {want[1]}\n"


def test_an_instance_by_seed_is_checked_and_solved_as_its_array():
    # Up to 20000 cities it is held for them: the same answers. Above,
    # each distance is computed: a tour of 45 a step is the proof, and the
    # tour is measured here apart, by every pair the array would hold.
    for n in (5, 17, 300):
        d, array = gerador.Instance(n, 9), gerador.instance(n, 9)
        order = list(range(n))
        assert gerador.tour_length(d, order) == gerador.tour_length(array, order)
        assert gerador.lower_bound(d) == gerador.lower_bound(array)
        assert gerador.check(d, order) == gerador.check(array, order)
        assert gerador.optimal_tour(d) == gerador.optimal_tour(array)
    n = 30000
    d = gerador.Instance(n, 9)
    found = gerador.optimal_tour(d)
    assert found.optimal and found.length == 45 * n
    assert sorted(found.tour) == list(range(n))
    tour = np.array(found.tour)
    assert int(d[tour, np.roll(tour, -1)].astype(np.int64).sum()) == 45 * n
    assert gerador.check(d, list(range(n))).bound == 45 * n
    assert gerador.lower_bound(d) == 45 * n
    with pytest.raises(ValueError, match="city 0 again"):
        gerador.tour_length(d, [0] * n)


FAMILIES = [("uniform", "uniform"), ("clustered", "clustered"),
            ("matrix:0-2147483647", "matrix0-2147483647")]


@pytest.mark.parametrize("family, prefix", FAMILIES)
def test_a_family_is_gerador_batchs_bytes(tmp_path, family, prefix):
    # The array, the points, and the Instance's rows and pairs, each as
    # gerador-batch --family writes the files.
    counts, seeds = [0, 1, 2, 150], [0, 4294967295]
    batch_files(tmp_path, counts, seeds, "npy", "--family", family)
    if family != "matrix:0-2147483647":
        batch_files(tmp_path, counts[1:], seeds, "tsplib-coords",
                    "--family", family)
    for n in counts:
        for seed in seeds:
            matrix = np.load(tmp_path / f"{prefix}-n{n}-s{seed}.npy")
            assert (gerador.instance(n, seed, family) == matrix).all()
            d = gerador.Instance(n, seed, family=family)
            assert (d.n, d.seed, d.family) == (n, seed, family)
            assert (np.asarray(d) == matrix).all()
            i, j = np.indices((n, n))
            assert (d[i, j] == matrix).all()
            assert all((d[k] == matrix[k]).all() for k in range(0, n, 7))
            if family == "matrix:0-2147483647":
                with pytest.raises(ValueError, match="no points"):
                    gerador.points(n, seed, family)
            elif n:
                path = tmp_path / f"{prefix}-n{n}-s{seed}.tsp"
                lines = path.read_text().split("\n")
                start = lines.index("NODE_COORD_SECTION") + 1
                xy = [[int(w) for w in line.split()[1:]]
                      for line in lines[start:start + n]]
                assert gerador.points(n, seed, family).tolist() == xy
                assert (gerador.read(path) == matrix).all()


def test_a_family_instance_is_checked_and_solved_as_its_array():
    # Held up to 20000 cities, as gerador-tour --family -n -s holds it.
    for family in ("uniform", "clustered", "matrix:1-1000"):
        d = gerador.Instance(60, 4, family)
        array = gerador.instance(60, 4, family)
        order = list(range(60))
        assert gerador.tour_length(d, order) == gerador.tour_length(array,
                                                                    order)
        assert gerador.check(d, order) == gerador.check(array, order)
        assert gerador.optimal_tour(d) == gerador.optimal_tour(array)
    # Above, a million points: a tour measured from the points alone.
    n = 1000000
    d = gerador.Instance(n, 2, "uniform")
    xy = gerador.points(n, 2, "uniform").astype(np.float64)
    order = np.argsort(xy[:, 0] // 20000 * 10**6 + xy[:, 1])
    steps = np.diff(xy[np.append(order, order[0])], axis=0)
    expected = int(np.floor(np.sqrt((steps ** 2).sum(1)) + 0.5).sum())
    assert gerador.tour_length(d, order.tolist()) == expected


@pytest.mark.parametrize("family, error", [
    ("gaussian", "unknown family"), ("matrix:3-2", "above its high end"),
    ("matrix:0-2147483648", "at most 2147483647"), ("matrix:", "LOW-HIGH"),
])
def test_an_unknown_family_is_refused(family, error):
    for call in (lambda: gerador.instance(3, 1, family),
                 lambda: gerador.Instance(3, 1, family),
                 lambda: gerador.points(3, 1, family)):
        with pytest.raises(ValueError, match=error):
            call()
    with pytest.raises(TypeError, match="family is a str"):
        gerador.instance(3, 1, family=7)


def test_instance_takes_numpy_integers():
    assert np.array_equal(gerador.instance(np.int64(4), np.uint32(0)),
                          gerador.instance(4, 0))


@pytest.mark.parametrize("d, form, fault", [
    ([[0, 1], [2, 0]], "txt", "the matrix is not symmetric: row 1 column 0 "
                              "holds 2, row 0 column 1 holds 1"),
    ([[0, -1], [-1, 0]], "npy", "the distance -1 is out of range"),
    ([[5, 1], [1, 0]], "txt", "the distance from city 0 to itself is 5"),
    (np.zeros((0, 0), np.int32), "tsplib", "its count is 0: a TSPLIB "
                                           "instance needs a city"),
    (np.zeros((2, 3), np.int32), "txt", "d is a square matrix"),
    (np.zeros((2, 2)), "txt", "d holds integers, not float64"),
    ([[0, 2**31], [2**31, 0]], "txt", "the distance 2147483648 is out of"),
    ([[0, 1], [1, 0]], "csv", "the formats are txt, tsplib"),
])
def test_write_refuses_what_the_readers_refuse(tmp_path, d, form, fault):
    with pytest.raises(ValueError) as refused:
        gerador.write(tmp_path / "m", d, format=form)
    assert fault in str(refused.value)
    assert os.listdir(tmp_path) == []


@pytest.mark.parametrize("form, words, fault", [
    ("tsplib", {"name": "x\nTYPE: ATSP"}, "the name 'x\\x0aTYPE: ATSP' "
                                          "holds a line break"),
    ("tsplib-upper", {"comment": "a\rb"}, "the comment 'a\\x0db' holds a "
                                           "control character"),
    ("tsplib", {"name": "a\x00b"}, "the name 'a\\x00b' holds a control"),
])
def test_write_refuses_a_name_or_comment_that_would_not_read_back(
        tmp_path, form, words, fault):
    # Once written as it came, its line break a keyword line of its own.
    with pytest.raises(ValueError) as refused:
        gerador.write(tmp_path / "m", gerador.instance(3, 1), format=form,
                      **words)
    assert fault in str(refused.value)
    assert os.listdir(tmp_path) == []


def test_write_keeps_the_mode_and_owner_of_the_file_it_replaces(tmp_path):
    kept = tmp_path / "kept.txt"
    kept.write_bytes(b"old")
    os.chmod(kept, 0o640)
    if os.geteuid() == 0:
        os.chown(kept, 4321, 4321)
    gerador.write(kept, gerador.instance(3, 1))
    assert np.array_equal(gerador.read(kept), gerador.instance(3, 1))
    state = os.stat(kept)
    assert state.st_mode & 0o777 == 0o640
    if os.geteuid() == 0:
        assert (state.st_uid, state.st_gid) == (4321, 4321)
    # A new file gets what the umask gives, as open() would.
    gerador.write(tmp_path / "new.txt", gerador.instance(3, 1))
    umask = os.umask(0)
    os.umask(umask)
    assert os.stat(tmp_path / "new.txt").st_mode & 0o777 == 0o666 & ~umask


def test_a_nul_byte_in_a_path_raises_as_open_raises(tmp_path):
    # Once the name ended at the NUL: "out" was written, and where it
    # existed the temporary's name was sought for ever.
    (tmp_path / "out").write_bytes(b"kept")
    d = gerador.instance(3, 1)
    for call in (lambda: gerador.write(tmp_path / "out\0x.txt", d),
                 lambda: gerador.read(str(tmp_path / "out") + "\0x"),
                 lambda: gerador.read_tour(str(tmp_path / "out") + "\0x")):
        with pytest.raises(ValueError, match="embedded null byte"):
            call()
    assert os.listdir(tmp_path) == ["out"]
    assert (tmp_path / "out").read_bytes() == b"kept"


def test_tour_length_and_its_faults():
    d = gerador.instance(5, 0)
    tour = [0, 3, 1, 4, 2]
    assert gerador.tour_length(d, tour) == sum(
        int(d[a, b]) for a, b in zip(tour, tour[1:] + tour[:1]))
    for bad, fault in [([0, 1, 2, 3, 5], "step 4 of the tour is city 5"),
                       ([0, 1, 2, 1, 4], "step 3 of the tour visits city 1 "
                                         "again, first visited at step 1"),
                       ([0, 1, 2, 3], "never visits city 4"),
                       ([0, -1, 2, 3, 4], "is city -1")]:
        with pytest.raises(ValueError) as refused:
            gerador.tour_length(d, bad)
        assert fault in str(refused.value)


def brute_force_optimum(d):
    """The shortest tour's length over every order, summed here, not by
    the tour_length under test."""
    n = d.shape[0]
    return min(sum(int(d[a, b]) for a, b in zip(order, order[1:] + order[:1]))
               for order in ((0,) + rest
                             for rest in itertools.permutations(range(1, n))))


# Matrices that read() would refuse, each with the start of its fault: the
# functions that compute on a matrix refuse them as write() does.
NOT_INSTANCES = [
    ([[0, 1, 100], [50, 0, 1], [1, 70, 0]], "the matrix is not symmetric"),
    ([[0, -5, 1], [-5, 0, 1], [1, 1, 0]], "the distance -5 is out of range"),
    ([[0, 1, 2], [1, 3, 1], [2, 1, 0]], "the distance from city 1 to itself "
                                        "is 3, not 0"),
    (np.zeros((2, 3), np.int32), "d is a square matrix"),
    (np.zeros((3, 3)), "d holds integers, not float64"),
    ([[0, 2**31, 1], [2**31, 0, 1], [1, 1, 0]], "the distance 2147483648 is "
                                                "out of range"),
]

CALLS_ON_A_MATRIX = [
    ("tour_length", lambda d: gerador.tour_length(d, [0, 1, 2])),
    ("lower_bound", gerador.lower_bound),
    ("check", lambda d: gerador.check(d, [0, 1, 2])),
    ("optimal_tour", gerador.optimal_tour),
    ("write", lambda d: gerador.write(os.devnull, d)),
]


@pytest.mark.parametrize("d, fault", NOT_INSTANCES)
@pytest.mark.parametrize("name, call", CALLS_ON_A_MATRIX)
def test_what_is_not_an_instance_is_refused_by_every_call(d, fault, name,
                                                          call):
    with pytest.raises(ValueError) as refused:
        call(d)
    assert fault in str(refused.value), name


ARGUMENT_FAULTS = [
    ({"time_limit": -1}, ValueError, "time_limit is a number of seconds "
                                     "above 0, not -1"),
    ({"time_limit": 0}, ValueError, "above 0, not 0"),
    ({"time_limit": float("nan")}, ValueError, "above 0, not nan"),
    ({"time_limit": "3"}, TypeError, "time_limit is a number of seconds, "
                                     "not str"),
    ({"time_limit": True}, TypeError, "not bool"),
    ({"effort": 0}, ValueError, "effort is 1 to"),
    ({"effort": 2**62}, ValueError, "effort is 1 to"),
    ({"effort": 2.5}, TypeError, "effort is an integer, not float"),
    ({"iterations": 2**40}, ValueError, "iterations are 0 to 1000000, not "
                                        "1099511627776"),
    ({"iterations": -1}, ValueError, "iterations are 0 to 1000000, not -1"),
]


@pytest.mark.parametrize("name, arguments, error, said", [
    (name, *fault) for name in ["lower_bound", "check", "optimal_tour"]
    for fault in ARGUMENT_FAULTS
    if name != "optimal_tour" or "iterations" not in fault[0]])
def test_numeric_arguments_are_checked_alike(name, arguments, error, said):
    d = gerador.instance(20, 3)
    calls = {"lower_bound": lambda **a: gerador.lower_bound(d, **a),
             "check": lambda **a: gerador.check(d, list(range(20)), **a),
             "optimal_tour": lambda **a: gerador.optimal_tour(d, **a)}
    with pytest.raises(error) as refused:
        calls[name](**arguments)
    assert said in str(refused.value)
    assert len(str(refused.value)) < 100, "the message holds the array"


def test_an_infinite_time_limit_is_no_limit():
    d = gerador.instance(200, 42)
    found = gerador.optimal_tour(d, time_limit=float("inf"))
    assert found.optimal, found.proof
    assert found == gerador.optimal_tour(d)
    assert gerador.lower_bound(d, time_limit=float("inf")) == \
        gerador.lower_bound(d)


def test_an_undecided_search_says_so_and_claims_nothing():
    d = gerador.instance(300, 1)
    found = gerador.optimal_tour(d, effort=1)
    assert not found.optimal
    assert found.proof == "within the effort 1"
    assert found.bound < found.length == gerador.tour_length(d, found.tour)
    assert gerador.optimal_tour(d, effort=1) == found


def test_an_effort_too_small_for_a_1_tree_leaves_the_cheaper_bound():
    # 1100 cities' 1-tree takes more than one unit of effort: Held-Karp
    # computes none, and once left a sentinel that the bound's arithmetic
    # overflowed on (the sanitizers stopped the process).
    d = gerador.instance(1100, 3)
    assert gerador.lower_bound(d, effort=1) == gerador.lower_bound(
        d, iterations=0)
    assert gerador.check(d, list(range(1100)), effort=1).bound == \
        gerador.lower_bound(d, iterations=0)


@pytest.mark.parametrize("n", range(2, 8))
def test_lower_bound_never_passes_the_optimum(n):
    for seed in [0, 1, 77, 1765886400]:
        d = gerador.instance(n, seed)
        bound = gerador.lower_bound(d)
        assert 45 * n <= bound <= brute_force_optimum(d), seed


def gerador_tour_says(folder, args):
    """The fields of gerador-tour --tsv's rows."""
    run = subprocess.run([TOUR, "--tsv", *args], cwd=folder,
                         capture_output=True, text=True,
                         timeout=CHILD_TIMEOUT)
    header, *rows = run.stdout.splitlines()
    return [dict(zip(header.split("\t"), row.split("\t"))) for row in rows]


@pytest.mark.parametrize("n, seed", [(5, 1), (17, 3), (60, 7), (150, 1013)])
def test_bounds_and_checks_are_gerador_tours(tmp_path, n, seed):
    batch_files(tmp_path, [n], [seed], "txt", "--optimal")
    d = gerador.read(tmp_path / f"n{n}-s{seed}.txt")
    tour_file = tmp_path / f"n{n}-s{seed}.opt.tour"
    alone, = gerador_tour_says(tmp_path, [f"n{n}-s{seed}.txt"])
    assert gerador.lower_bound(d) == int(alone["bound"])
    optimum = gerador.read_tour(tour_file)
    assert optimum == gerador.read_tour(tour_file, n)
    shuffled = list(np.random.default_rng(seed).permutation(n))
    (tmp_path / "shuffled.list").write_text(
        f"{n}\n" + "\n".join(map(str, shuffled)) + "\n")
    assert gerador.read_tour(tmp_path / "shuffled.list") == shuffled
    # One tour a run: gerador-tour raises its bound toward the shortest
    # tour it is given, as check() does toward its one.
    for tour, name in [(optimum, tour_file.name), (shuffled, "shuffled.list")]:
        row, = gerador_tour_says(tmp_path, [f"n{n}-s{seed}.txt", name])
        checked = gerador.check(d, tour)
        assert checked.length == gerador.tour_length(d, tour) == \
            int(row["length"])
        assert checked.bound == int(row["bound"])
        assert checked.gap == checked.length - checked.bound
        assert checked.optimal == (row["optimal"] == "yes")
        assert checked.proof == row["proof"]
        assert checked.gap_percent == pytest.approx(float(row["gap_percent"]))
    assert gerador.check(d, optimum).optimal


@pytest.mark.parametrize("n", range(1, 9))
def test_optimal_tours_are_the_brute_force_optimum(n):
    for seed in [0, 1, 77, 1765886400]:
        d = gerador.instance(n, seed)
        found = gerador.optimal_tour(d, time_limit=30)
        assert found.optimal and found.proof
        assert sorted(found.tour) == list(range(n))
        assert found.length == found.bound == gerador.tour_length(
            d, found.tour) == brute_force_optimum(d), seed


def test_a_tour_proven_optimal_is_checked_optimal(tmp_path):
    # Distances from 1 to 500, where Held-Karp's ascent alone stops short
    # of the optimum: once, 48 of 139 tours that optimal_tour proved were
    # "above the bound" by check() and gerador-tour. Each proof is checked
    # apart, by brute force, where the instance is small enough.
    rng = np.random.default_rng(2026)
    proven = 0
    for n in [7, 8, 30, 45, 45, 45, 60]:
        upper = np.triu(rng.integers(1, 501, (n, n)), 1)
        d = (upper + upper.T).astype(np.int32)
        found = gerador.optimal_tour(d)
        checked = gerador.check(d, found.tour)
        assert checked.optimal == found.optimal, n
        if not found.optimal:
            continue
        proven += 1
        assert checked.bound == checked.length == found.length
        if n <= 8:
            assert found.length == brute_force_optimum(d)
        # gerador-tour says the same of the file the prover would write.
        gerador.write(tmp_path / "i.txt", d)
        (tmp_path / "t.list").write_text(" ".join(map(str, found.tour)))
        row, = gerador_tour_says(tmp_path, ["i.txt", "t.list"])
        assert (row["optimal"], row["bound"]) == ("yes", str(found.length))
    assert proven >= 5


@pytest.mark.parametrize("text, n, cities", [
    ("3 0 2 1\n", None, [0, 2, 1]),          # counted: 3 counts the rest
    ("3 0 2 1\n", 3, [0, 2, 1]),
    ("2 0 1 3\n", None, [2, 0, 1, 3]),       # bare: 2 does not count them
    ("2 0 1 3\n", 4, [2, 0, 1, 3]),
    ("2 0 1 3 2\n", None, [2, 0, 1, 3]),     # bare and closed
    ("4\n2 0 1 3 2\n-1\n", 4, [2, 0, 1, 3]),  # counted and closed
    ("TOUR_SECTION\n3 1 2 3\nEOF\n", None, [2, 0, 1]),
])
def test_tours_without_count_or_closed(tmp_path, text, n, cities):
    (tmp_path / "t").write_text(text)
    assert gerador.read_tour(tmp_path / "t", n) == cities


def test_tours_that_are_not_tours_are_refused(tmp_path):
    d = gerador.instance(4, 0)
    for bad in [[0, 1, 2, 2], [0, 1, 2], [0, 1, 2, 4], [[0, 1], [2, 3]],
                [0.5, 1, 2, 3]]:
        with pytest.raises(ValueError):
            gerador.check(d, bad)
    (tmp_path / "t").write_text("TYPE: TOUR\nTOUR_SECTION\n1\n2\n2\n-1\n")
    with pytest.raises(gerador.NotAnInstance) as refused:
        gerador.read_tour(tmp_path / "t")
    assert str(refused.value) == "line 5: city 2 appears twice (first on " \
                                 "line 4)"
    with pytest.raises(gerador.NotAnInstance) as refused:
        gerador.read_tour(tmp_path / "t", 5)
    assert "appears twice" in str(refused.value)


def readme_line(starting):
    """The README's command line that starts so, in its install section."""
    with open(os.path.join(ROOT, "README.md")) as f:
        lines = [line for line in f.read().splitlines()
                 if line.startswith(starting)]
    assert len(lines) == 1, (starting, lines)
    return lines[0]


EVERY_FUNCTION = """
import gerador, numpy as np
d = gerador.instance(12, 42)
gerador.write("i.tsp", d, format="tsplib")
e = gerador.read("i.tsp")
assert (d == e).all()
found = gerador.optimal_tour(e, time_limit=10)
with open("t.tour", "w") as f:
    f.write("12\\n" + " ".join(map(str, found.tour)) + "\\n")
tour = gerador.read_tour("t.tour")
checked = gerador.check(e, tour)
assert checked.optimal and checked.length == gerador.tour_length(e, tour)
print(gerador.__file__, gerador.__version__, gerador.lower_bound(e),
      checked.length)
"""


def test_the_readmes_install_in_a_new_venv(tmp_path):
    # The README's packages are all there is (tests/run.sh installs them),
    # and its install command, run as written in a copy of the repository
    # without a network, gives a package that does all it says.
    apt = readme_line("sudo apt-get install cmake").split()[3:]
    missing = [p for p in apt if subprocess.run(
        ["dpkg", "-s", p], capture_output=True).returncode != 0]
    assert missing == []
    source = tmp_path / "gerador"
    shutil.copytree(ROOT, source, ignore=shutil.ignore_patterns(
        ".git", "build*", "__pycache__", "*.egg-info", ".venv"))
    install = readme_line("python3 -m venv --system-site-packages .venv && "
                          ".venv/bin/pip install --no-build-isolation")
    # Its python3 is the one these tests run on, Debian's, as on the
    # machine the README speaks of.
    path = os.path.dirname(sys.executable) + os.pathsep + os.environ["PATH"]
    run = subprocess.run(install, shell=True, cwd=source, capture_output=True,
                         text=True, timeout=CHILD_TIMEOUT,
                         env=dict(os.environ, PIP_NO_INDEX="1", PATH=path))
    assert run.returncode == 0, run.stderr
    shown = subprocess.run(
        [str(source / ".venv" / "bin" / "python"), "-c", EVERY_FUNCTION],
        cwd=tmp_path, capture_output=True, text=True, timeout=CHILD_TIMEOUT,
        env={k: v for k, v in os.environ.items() if k != "PYTHONPATH"})
    assert shown.returncode == 0, shown.stderr
    installed, version, bound, length = shown.stdout.split()
    assert installed.startswith(str(source / ".venv"))
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        assert version == re.search(r"project\(gerador VERSION ([0-9.]+)",
                                    f.read()).group(1)
    assert int(bound) == int(length) == gerador.optimal_tour(
        gerador.instance(12, 42)).length


@pytest.mark.parametrize("n", [9, 600])
def test_every_spelling_of_a_file_reads_the_same(tmp_path, n):
    # 600 cities are more than the reader's 1 MiB piece: numbers, line
    # breaks and rows fall across the pieces.
    d = gerador.instance(n, 5)
    for form in ["txt", "tsplib", "tsplib-upper"]:
        gerador.write(tmp_path / form, d, format=form)
    (tmp_path / "crlf").write_bytes((tmp_path / "tsplib").read_bytes()
                                    .replace(b"\n", b"\r\n"))
    for name in ["txt", "tsplib", "tsplib-upper", "crlf"]:
        assert (gerador.read(tmp_path / name) == d).all(), name


# TSPLIB's distance functions, written here apart from the library's, as
# TSPLIB's definition gives them.
def tsplib_distance(kind, a, b):
    dx, dy = a[0] - b[0], a[1] - b[1]
    if kind == "EUC_2D":
        return int(math.sqrt(dx * dx + dy * dy) + 0.5)
    if kind == "CEIL_2D":
        return math.ceil(math.sqrt(dx * dx + dy * dy))
    if kind == "ATT":
        r = math.sqrt((dx * dx + dy * dy) / 10.0)
        t = int(r + 0.5)
        return t + 1 if t < r else t

    def radians(value):
        degrees = int(value)
        return 3.141592 * (degrees + 5.0 * (value - degrees) / 3.0) / 180.0
    q1 = math.cos(radians(a[1]) - radians(b[1]))
    q2 = math.cos(radians(a[0]) - radians(b[0]))
    q3 = math.cos(radians(a[0]) + radians(b[0]))
    return int(6378.388 * math.acos(0.5 * ((1.0 + q1) * q2 - (1.0 - q1) * q3))
               + 1.0)


def coordinates_of(path):
    """The EDGE_WEIGHT_TYPE and the cities' points of a TSPLIB file."""
    lines = open(path).read().splitlines()
    kind = next(line.split(":")[1].strip() for line in lines
                if line.startswith("EDGE_WEIGHT_TYPE"))
    start = lines.index("NODE_COORD_SECTION") + 1
    points = {}
    for line in lines[start:]:
        if line.strip() == "EOF":
            break
        city, x, y = line.split()
        points[int(city)] = (float(x), float(y))
    return kind, [points[c] for c in sorted(points)]


DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


@pytest.mark.parametrize("name", ["eil51", "berlin52", "att48", "gr96"])
def test_coordinates_give_tsplibs_distances(name):
    kind, points = coordinates_of(os.path.join(DATA, f"{name}.tsp"))
    d = gerador.read(os.path.join(DATA, f"{name}.tsp"))
    expected = np.array([[0 if i == j else tsplib_distance(kind, a, b)
                          for j, b in enumerate(points)]
                         for i, a in enumerate(points)])
    assert (d == expected).all()


def test_the_lp_proves_cities_in_the_plane_as_the_program_does():
    # ch150, which 1-trees leave open: the package's search is the
    # program's, LP and all.
    d = gerador.read(os.path.join(DATA, "ch150.tsp"))
    found = gerador.optimal_tour(d)
    assert found.optimal and found.length == 6528
    assert found.proof.startswith("the LP with ")
    assert gerador.check(d, found.tour).optimal


@pytest.mark.parametrize("kind, a, b, distance", [
    ("EUC_2D", (0, 0), (3, 4), 5),
    ("EUC_2D", (0, 0), (1, 1), 1),       # 1.414 to the nearest
    ("EUC_2D", (0, 0), (1.5, 2), 3),     # 2.5: halves go up
    ("CEIL_2D", (0, 0), (1, 1), 2),
    ("CEIL_2D", (0, 0), (3, 4), 5),
    ("ATT", (0, 0), (10, 0), 4),         # sqrt(10) = 3.16: rounds to 3 < r
    ("ATT", (0, 0), (30, 40), 16),       # sqrt(250) = 15.81: 16, not below
    ("GEO", (0, 0), (0, 1.0), 112),      # a degree of the equator
    # gr96's first pair: 13.18 degrees of latitude and 8.12 of longitude
    # apart at about 21.5 degrees, some 1691 km on the sphere.
    ("GEO", (14.55, -23.31), (28.06, -15.24), 1690),
])
def test_each_coordinate_type_on_known_pairs(tmp_path, kind, a, b, distance):
    assert tsplib_distance(kind, a, b) == distance
    path = tmp_path / "two.tsp"
    path.write_text(f"NAME: two\nTYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: "
                    f"{kind}\nNODE_COORD_SECTION\n1 {a[0]} {a[1]}\n"
                    f"2 {b[0]} {b[1]}\nEOF\n")
    assert gerador.read(path).tolist() == [[0, distance], [distance, 0]]


def test_numbers_read_and_written_alike_in_any_locale(tmp_path):
    # A caller's locale whose decimal point is a comma: strtod read 0.5 as
    # 0 there and refused the file. The locale is compiled for the test,
    # into a folder of its own, so that it needs no root.
    made = subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8",
                           str(tmp_path / "de_DE.UTF-8")],
                          capture_output=True, text=True,
                          timeout=CHILD_TIMEOUT)
    assert (tmp_path / "de_DE.UTF-8").is_dir(), made.stderr
    (tmp_path / "c.tsp").write_text(
        "NAME: c\nTYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\n"
        "NODE_COORD_SECTION\n1 0.5 0\n2 2 2\nEOF\n")
    # And the gap in percent, written and read back: 1 in 4000000 is
    # 0.00003 here, and was 0.0 there, written "0,00" or read as "0".
    d = np.full((4, 4), 1000000)
    np.fill_diagonal(d, 0)
    d[0, 1] = d[1, 0] = 1000001
    np.save(tmp_path / "d.npy", d)
    here = gerador.check(d, [0, 1, 2, 3]).gap_percent
    assert here == 3e-05
    code = ("import locale\nimport numpy\nimport gerador\n"
            "locale.setlocale(locale.LC_ALL, 'de_DE.UTF-8')\n"
            "assert locale.localeconv()['decimal_point'] == ','\n"
            "print(gerador.read('c.tsp').tolist())\n"
            "d = numpy.load('d.npy')\n"
            "print(gerador.check(d, [0, 1, 2, 3]).gap_percent)\n")
    run = subprocess.run([sys.executable, "-c", code], cwd=tmp_path,
                         capture_output=True, text=True,
                         timeout=CHILD_TIMEOUT,
                         env=dict(os.environ, LOCPATH=str(tmp_path)))
    assert (run.returncode, run.stderr) == (0, "")
    # 2.5, rounded up; the gap as in the C locale.
    assert run.stdout == f"[[0, 3], [3, 0]]\n{here}\n"


@pytest.mark.parametrize("body, fault", [
    ("TYPE: TSP (M.~Hofmeister)\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\n"
     "NODE_COORD_SECTION\n2 3 4\n1 0 0\nEOF\n", None),
    ("TYPE: TSP\nDIMENSION: 3\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n"
     "1 0 0\n2 3 4\n", "the file ends after 2 of the 3 cities' coordinates"),
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n"
     "1 0 0\n1 3 4\n", "line 7: city 1 was given on line 6 already"),
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n"
     "1 0 0\n3 3 4\n", "line 7: city 3 is not one of 1 to 2"),
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n"
     "1 0 0\n2 3 x\n", "city 2's coordinates are not two numbers"),
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n"
     "1 0 0\n2 3\n4\n", "line 7: a city's line is its number and its two "
                        "coordinates"),
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n"
     "1 0 0\n2 3e9 0\n", "the distance between cities 1 and 2, 3000000000, "
                         "is out of range"),
    # So far apart that the distance passes 64 bits, and CEIL_2D's too.
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n"
     "1 0 0\n2 1e300 -1e300\n", "the distance between cities 1 and 2, is out "
                                "of range"),
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: CEIL_2D\nNODE_COORD_SECTION\n"
     "1 0 0\n2 1e19 0\n", "the distance between cities 1 and 2, is out of "
                          "range"),
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EXPLICIT\n"
     "NODE_COORD_SECTION\n1 0 0\n2 3 4\n", "NODE_COORD_SECTION comes without "
                                           "EDGE_WEIGHT_TYPE of coordinates"),
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_3D\n",
     "line 4: EDGE_WEIGHT_TYPE EUC_3D is not read: EXPLICIT, EUC_2D, CEIL_2D, "
     "ATT and GEO are"),
    ("TYPE: TSPX\nDIMENSION: 2\n", "only symmetric instances, TYPE TSP"),
    ("TYPE: TSP\nDIMENSION: 1000000000\nEDGE_WEIGHT_TYPE: GEO\n"
     "NODE_COORD_SECTION\n1 0 0\n", "the file ends after 1 of the 1000000000 "
                                   "cities' coordinates"),
    # TSPLIB's FUNCTION beside a coordinate type, as burma14 and gr431
    # have it; fixed edges, as linhp318's, make another problem and are
    # refused by name, before the cities or after them.
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\n"
     "EDGE_WEIGHT_FORMAT: FUNCTION \nDISPLAY_DATA_TYPE: COORD_DISPLAY\n"
     "NODE_COORD_SECTION\n1 0 0\n2 3 4\nEOF\n", None),
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EXPLICIT\n"
     "EDGE_WEIGHT_FORMAT: FUNCTION\nEDGE_WEIGHT_SECTION\n0 5\n5 0\n",
     "line 6: EDGE_WEIGHT_SECTION comes without EDGE_WEIGHT_FORMAT of a "
     "matrix"),
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\n"
     "FIXED_EDGES_SECTION\n1 2\n-1\nNODE_COORD_SECTION\n1 0 0\n2 3 4\n",
     "line 5: FIXED_EDGES_SECTION is not read"),
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n"
     "1 0 0\n2 3 4\nFIXED_EDGES_SECTION\n1 2\n-1\nEOF\n",
     "line 8: FIXED_EDGES_SECTION is not read"),
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EXPLICIT\n"
     "EDGE_WEIGHT_FORMAT: FULL_MATRIX\nEDGE_WEIGHT_SECTION\n0 5\n5 0\n"
     "FIXED_EDGES_SECTION\n1 2\n-1\nEOF\n",
     "line 9: FIXED_EDGES_SECTION is not read"),
    # A word that is not a keyword is quoted as written.
    ("TYPE: TSP\nDimension_X: 2\n",
     "line 3: 'Dimension_X' is not a TSPLIB keyword"),
    # Refused at the first repeated city, not after the count's lines.
    ("TYPE: TSP\nDIMENSION: 1000000000\nEDGE_WEIGHT_TYPE: EUC_2D\n"
     "NODE_COORD_SECTION\n1 0 0\n1 0 0\n",
     "line 7: city 1 was given on line 6 already"),
    # Decimal numbers as TSPLIB writes them, a plus sign as strtod took it;
    # not C's hexadecimal, nor two cities on a line.
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n"
     "1 0.0e0 -0\n2 +3 4.000E+0\n", None),
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n"
     "1 0 4.9e-324\n2 3 4\n", None),
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n"
     "1 0 0\n2 0x1p1 4\n", "city 2's coordinates are not two numbers"),
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n"
     "1 0 0\n2 +-3 4\n", "city 2's coordinates are not two numbers"),
    ("TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n"
     "1 0 0 2 3 4\n", "line 6: a city's line is its number and its two "
                      "coordinates, and no more"),
])
def test_coordinate_files_as_published_and_their_faults(tmp_path, body, fault):
    path = tmp_path / "c.tsp"
    path.write_text("NAME: c\n" + body)
    if fault is None:
        assert gerador.read(path).tolist() == [[0, 5], [5, 0]]
        return
    with pytest.raises(gerador.NotAnInstance) as refused:
        gerador.read(path)
    assert fault in str(refused.value)
