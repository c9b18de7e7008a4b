"""The gerador Python package: instances bit for bit as gerador-batch writes
them, every format read back, what is refused, tours, bounds, and the
install into a virtual environment without a network.

    GERADOR_BATCH=build/gerador-batch python3 -m pytest tests/python_test.py
"""

import os
import shutil
import stat
import subprocess
import sys

import numpy as np
import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "python"))
import gerador  # noqa: E402
from null_device import make_null_device  # noqa: E402

BATCH = os.environ.get("GERADOR_BATCH",
                       os.path.join(ROOT, "build", "gerador-batch"))
COUNTS = [0, 1, 2, 1023, 1024]
SEEDS = [0, 1, 1765886400, 4294967295]


def batch_files(folder, counts, seeds, form):
    subprocess.run([BATCH, "-n", ",".join(map(str, counts)), "-s",
                    ",".join(map(str, seeds)), "-f", form, "-o", str(folder)],
                   check=True, capture_output=True)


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


def test_a_write_leaves_another_writes_temporary_alone(tmp_path, monkeypatch):
    # A write that starts and ends while another is under way, as on
    # another thread, must not take the other's temporary with it.
    d = gerador.instance(6, 2)
    write_txt = gerador._io.write_txt

    def with_a_write_inside(out, matrix):
        monkeypatch.setattr(gerador._io, "write_txt", write_txt)
        gerador.write(tmp_path / "inner.txt", matrix)
        write_txt(out, matrix)
    monkeypatch.setattr(gerador._io, "write_txt", with_a_write_inside)
    gerador.write(tmp_path / "outer.txt", d)
    for name in ("inner.txt", "outer.txt"):
        assert np.array_equal(gerador.read(tmp_path / name), d)
    assert sorted(p.name for p in tmp_path.iterdir()) == [
        "inner.txt", "outer.txt"]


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
    (b"3 0 45 85 45 0 65 85 65 ", "so 9 distances should follow, but 8 do"),
    (b"2 0 45 45 0 7 ", "so 4 distances should follow, but 5 do"),
    (b"2 0 45 46 0 ", "from city 1 to city 0 is 46, but from city 0 to "
                      "city 1 it is 45"),
    (b"2 3 45 45 0 ", "from city 0 to itself is 3, not 0"),
    (b"2 0 2147483648 2147483648 0 ", "2147483648, does not fit a 32-bit"),
    (b"2 0 45 45 0", "its last number is not followed by a space"),
    (b"0 ", "its count is 0"),
    (HEADER + b"0 45\n46 0\nEOF\n", "from city 1 to city 0 is 46"),
    (HEADER + b"0 45\n45\nEOF\n", "so 4 distances should follow in "
                                  "FULL_MATRIX, but 3 do"),
    (HEADER + b"0 45\n45 -1\nEOF\n", "'-1' is not a distance"),
    (HEADER + b"0 45\n45 99999999999\nEOF\n", "does not fit a 32-bit"),
    (HEADER.replace(b"EXPLICIT", b"EUC_2D"), "EDGE_WEIGHT_TYPE is 'EUC_2D'"),
    (HEADER.replace(b"FULL_MATRIX", b"UPPER_COL"),
     "EDGE_WEIGHT_FORMAT is 'UPPER_COL'"),
    (HEADER.replace(b"DIMENSION: 2", b"DIMENSION: 0"), "DIMENSION is '0'"),
    (HEADER.replace(b"TYPE: TSP", b"TYPE: ATSP"), "TYPE is 'ATSP', not TSP"),
    (b"NAME: x\nTYPE: TSP\n", "it has no EDGE_WEIGHT_SECTION"),
    (b"NAME x\n", "is neither KEY: VALUE nor EDGE_WEIGHT_SECTION"),
])
def test_what_is_not_a_whole_instance_is_refused(tmp_path, content, fault):
    path = tmp_path / "bad"
    path.write_bytes(content)
    with pytest.raises(ValueError, match=None) as refused:
        gerador.read(path)
    assert fault in str(refused.value)


@pytest.mark.parametrize("array, fault", [
    (np.zeros((2, 3), np.int32), "shape (2, 3)"),
    (np.zeros((2, 2), np.float64), "not integers"),
    (np.array([[0, 1], [2, 0]], np.int64), "from city 1 to city 0 is 2"),
    (np.array([[0, 2**40], [2**40, 0]], np.int64), "does not fit"),
])
def test_npy_that_is_not_an_instance_is_refused(tmp_path, array, fault):
    path = tmp_path / "bad.npy"
    np.save(path, array)
    with pytest.raises(ValueError) as refused:
        gerador.read(path)
    assert fault in str(refused.value)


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
    import itertools
    n = d.shape[0]
    return min(gerador.tour_length(d, (0,) + rest)
               for rest in itertools.permutations(range(1, n)))


@pytest.mark.parametrize("n", range(2, 8))
def test_lower_bound_never_passes_the_optimum(n):
    for seed in [0, 1, 77, 1765886400]:
        d = gerador.instance(n, seed)
        bound = gerador.lower_bound(d)
        assert 45 * n <= bound <= brute_force_optimum(d), seed


def test_a_venv_install_works_offline(tmp_path):
    # From a copy, as pip leaves its build's notes in the folder it builds.
    source = tmp_path / "python"
    shutil.copytree(os.path.join(ROOT, "python"), source,
                    ignore=shutil.ignore_patterns("__pycache__", "*.egg-info",
                                                  "build"))
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages",
                    str(venv)], check=True)
    python = venv / "bin" / "python"
    subprocess.run([str(python), "-m", "pip", "install", "--no-index",
                    "--no-build-isolation", "--quiet", str(source)],
                   check=True,
                   cwd=tmp_path)
    shown = subprocess.run(
        [str(python), "-c", "import gerador, sys; "
         "print(gerador.__file__); "
         "print(int(gerador.instance(300, 42).sum(dtype='int64')))"],
        check=True, capture_output=True, text=True, cwd=tmp_path).stdout
    installed, total = shown.split()
    assert installed.startswith(str(venv))
    assert int(total) == int(gerador.instance(300, 42).sum(dtype="int64"))


@pytest.mark.parametrize("piece", [1, 2, 3, 5, 8, 64])
def test_pieces_cut_anywhere_read_the_same(tmp_path, monkeypatch, piece):
    # The files are read in pieces: numbers, line breaks and the count cut
    # at every place give the same matrix.
    from gerador import _io
    d = gerador.instance(9, 5)
    for form in ["txt", "tsplib", "tsplib-upper"]:
        gerador.write(tmp_path / form, d, format=form)
    (tmp_path / "crlf").write_bytes((tmp_path / "txt").read_bytes() +
                                    b"\r\n")
    monkeypatch.setattr(_io, "CHUNK_SIZE", piece)
    for name in ["txt", "tsplib", "tsplib-upper", "crlf"]:
        assert (gerador.read(tmp_path / name) == d).all(), name
