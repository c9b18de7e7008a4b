"""Reading and writing instances: gerador's txt, TSPLIB and NumPy's .npy."""

import itertools
import os

import numpy as np

from ._output import open_output, put_in_place, remove_unfinished_output
from ._random import mirror_upper_triangle

LARGEST_DISTANCE = 2**31 - 1
LARGEST_DIGITS = len(str(LARGEST_DISTANCE))
# A shortened text of a number too long to show whole.
SHOWN_DIGITS = 20
COUNTED_FROM_0 = " (cities counted from 0)"
# Files are read in pieces of this size; while a piece is converted its
# bytes take about twenty times as much, a little beside the matrix.
CHUNK_SIZE = 1 << 20
SPACE = ord(" ")
TXT_BYTES = b"0123456789 "
ZERO = ord("0")
NPY_MAGIC = b"\x93NUMPY"
TSPLIB_FORMATS = ("FULL_MATRIX", "UPPER_ROW", "UPPER_DIAG_ROW",
                  "LOWER_DIAG_ROW")
NEW_LINE = b"\n"
WHITE_SPACE_BYTES = np.frombuffer(b" \t\r\n", dtype=np.uint8)
# Rows checked at a time: the strip of columns they are compared with is
# copied whole first.
CHECKED_ROWS = 256


class NotAnInstance(ValueError):
    """What was read is not a whole instance; the text names the first
    fault."""


def describe(byte):
    text = repr(bytes([byte]))[2:-1]
    return f"'{text}' (0x{byte:02x})"


def shown(token):
    """The text of a number for a message, shortened when it is long."""
    if len(token) <= SHOWN_DIGITS:
        return token.decode()
    return f"{token[:SHOWN_DIGITS].decode()}... ({len(token)} digits)"


def token_values(text, starts, ends, name):
    """The values of the numbers text[starts[k]:ends[k]], as int64, where
    text holds only digits and separators (any other byte).

    Leading zeros do not count. The first number that does not fit a
    32-bit integer raises NotAnInstance, with name(k) naming it as (what,
    after); it is never converted whole, however long it is.
    """
    lengths = ends - starts
    places = min(int(lengths.max(initial=0)), LARGEST_DIGITS)
    # Place by place from the right: the digit that many bytes before each
    # number's end, where the number is that long.
    wide = np.int64 if places >= LARGEST_DIGITS else np.int32
    last = ends - 1
    values = text.take(last).astype(wide)
    values -= ZERO
    for place in range(1, places):
        digit = text.take(last - place).astype(wide)
        digit -= ZERO
        digit *= lengths > place
        digit *= wide(10**place)
        values += digit
    too_large = values > LARGEST_DISTANCE if wide is np.int64 else \
        np.zeros(len(values), dtype=bool)
    for k in (np.flatnonzero(lengths > LARGEST_DIGITS)
              if places == LARGEST_DIGITS else ()):
        digits_of_k = text[starts[k]:ends[k]].tobytes().lstrip(b"0") or b"0"
        if len(digits_of_k) > LARGEST_DIGITS:
            too_large[k] = True
        else:
            values[k] = int(digits_of_k)
            too_large[k] = values[k] > LARGEST_DISTANCE
    if too_large.any():
        k = int(np.argmax(too_large))
        what, after = name(k)
        token = text[starts[k]:ends[k]].tobytes()
        raise NotAnInstance(f"{what}, {shown(token)}, does not fit a 32-bit "
                            f"integer{after}")
    return values


class MatrixChecks:
    """Checks the rows of a matrix as they come, in order: each has 0 on
    the diagonal and mirrors the rows before."""

    def __init__(self, d):
        self.d = d
        self.checked = 0

    def check_rows(self, last):
        """Checks rows up to, not including, `last`, a band at a time."""
        while self.checked < last:
            self.check_band(min(last, self.checked + CHECKED_ROWS))

    def check_band(self, last):
        d = self.d
        first = self.checked
        rows = d[first:last]
        columns = np.ascontiguousarray(d[:last, first:last]).T
        index = np.arange(first, last)
        diagonal = rows[np.arange(last - first), index]
        # Left of the diagonal, row i must be column i of the rows above.
        left = np.arange(last)[None, :] < index[:, None]
        differs = (rows[:, :last] != columns) & left
        bad_diagonal = diagonal != 0
        bad_rows = np.flatnonzero(bad_diagonal | differs.any(axis=1))
        if len(bad_rows):
            k = bad_rows[0]
            i = first + k
            if bad_diagonal[k]:
                raise NotAnInstance(
                    f"the distance from city {i} to itself is {d[i, i]}, "
                    f"not 0{COUNTED_FROM_0}")
            j = int(np.argmax(differs[k]))
            raise NotAnInstance(
                f"the distance from city {i} to city {j} is {d[i, j]}, but "
                f"from city {j} to city {i} it is {d[j, i]}{COUNTED_FROM_0}")
        self.checked = last


class ReadFailed(OSError):
    """A read of the instance failed."""


def read_pieces(stream):
    while True:
        try:
            piece = stream.read(CHUNK_SIZE)
        except OSError as error:
            raise ReadFailed(error.errno, error.strerror) from None
        if not piece:
            return
        yield piece


def read_txt(stream):
    """The matrix of gerador's txt from a binary stream.

    Only digits and single spaces may stand there, each number followed by
    one space, with one line break (LF or CR LF) allowed at the end; the
    count, then count * count distances, each fitting a 32-bit integer, 0
    on the diagonal and the same from i to j as from j to i.
    """
    pieces = read_pieces(stream)
    chunk = next(pieces, b"")
    if not chunk:
        raise NotAnInstance("it is empty")
    offset = 0  # of the first byte of `pending` in the file
    pending = b""  # the start of a number cut by the end of a piece
    tokens = 0  # whole tokens before `pending`: the count, then distances
    ends_in_space = False
    n = 0
    d = None
    while chunk:
        following = next(pieces, b"")
        data = pending + chunk
        held = b""
        if not following:
            if data.endswith(b"\r\n"):
                data = data[:-2]
            elif data.endswith(b"\n"):
                data = data[:-1]
        elif data.endswith(b"\r"):
            # Perhaps the first half of the final line break: the next
            # piece tells.
            data, held = data[:-1], b"\r"
        check_txt_bytes(data, offset)
        if data:
            ends_in_space = data.endswith(b" ")
        if not following and not ends_in_space:
            raise NotAnInstance("its last number is not followed by a space")
        text = np.frombuffer(data, dtype=np.uint8)
        # A piece is far below 2 GiB: 32-bit positions halve the traffic.
        ends = np.flatnonzero(text == SPACE).astype(np.int32)
        starts = np.empty_like(ends)
        starts[:1] = 0
        np.add(ends[:-1], 1, out=starts[1:])
        # A number of no digits is a space after a space.
        empty = np.flatnonzero(ends == starts)
        if len(empty):
            raise NotAnInstance(f"two spaces follow each other at offset "
                                f"{offset + ends[empty[0]] - 1}")
        first = tokens
        whole = int(ends[-1]) + 1 if len(ends) else 0  # bytes of whole tokens

        def name(k):
            token = first + k
            if token == 0:
                return "its count", ""
            place = token - 1
            return (f"the distance from city {place // n} to city "
                    f"{place % n}", COUNTED_FROM_0)

        if first == 0 and len(ends):
            n = int(token_values(text, starts[:1], ends[:1], name)[0])
            if n == 0:
                raise NotAnInstance("its count is 0: there is no city to "
                                    "visit")
            d = matrix_for(n)
            checks = MatrixChecks(d) if d is not None else None
            starts, ends, first = starts[1:], ends[1:], 1
        # Distances past the n * n are counted, not kept.
        entries = first - 1
        kept = max(0, min(len(ends), n * n - entries))
        if kept and d is not None:
            d.reshape(-1)[entries:entries + kept] = token_values(
                text, starts[:kept], ends[:kept], name)
            checks.check_rows((entries + kept) // n)
        tokens = first + len(ends)
        offset += whole
        pending = data[whole:] + held
        chunk = following
    entries = tokens - 1
    if entries != n * n:
        raise NotAnInstance(f"the count is {n}, so {n * n} distances should "
                            f"follow, but {entries} do")
    if d is None:
        raise MemoryError(f"an instance of {n} cities takes {4 * n * n} "
                          f"bytes, more than can be had")
    return d


def matrix_for(n):
    """An uninitialized (n, n) int32 array, or None when memory refuses it:
    the file is then read on, to tell whether it holds that many distances
    at all."""
    try:
        return np.empty((n, n), dtype=np.int32)
    except (MemoryError, ValueError):
        return None


def check_txt_bytes(data, offset):
    """Refuses a piece of txt with anything but digits and spaces, or one
    that starts with a space. Two spaces in a row the caller finds in its
    numbers."""
    if data.translate(None, TXT_BYTES):
        text = np.frombuffer(data, dtype=np.uint8)
        bad = int(np.argmax(((text < ZERO) | (text > ZERO + 9)) &
                            (text != SPACE)))
        raise NotAnInstance(
            f"it holds the byte {describe(data[bad])} at offset "
            f"{offset + bad}, where only digits and single spaces may stand")
    if data.startswith(b" "):
        if offset == 0:
            raise NotAnInstance("it starts with a space, not a number")
        raise NotAnInstance(f"two spaces follow each other at offset "
                            f"{offset - 1}")


def numbers_in(stream, what):
    """The numbers of a TSPLIB section read from stream, separated by white
    space, as int64, a piece at a time; EOF may end them."""
    line = 1
    pending = b""
    for chunk in itertools.chain(read_pieces(stream), [b""]):
        data = pending + chunk
        if chunk:
            # A piece is taken up to its last white space, so that no
            # number is cut.
            cut = max(data.rfind(byte) for byte in (b" ", b"\t", b"\r",
                                                    b"\n")) + 1
            data, pending = data[:cut], data[cut:]
        text = np.frombuffer(data, dtype=np.uint8)
        digit = (text >= ZERO) & (text <= ZERO + 9)
        bad = np.flatnonzero(~digit & ~np.isin(text, WHITE_SPACE_BYTES))
        if len(bad):
            at = int(bad[0])
            word = data[at:].split()[0]
            if word != b"EOF" or data[at + 3:].strip() or \
                    stream.read(1).strip():
                where = line + data.count(NEW_LINE, 0, at)
                raise NotAnInstance(
                    f"line {where} of {what}: "
                    f"'{shown(word[:SHOWN_DIGITS])}' is not a distance")
            text, digit, data, chunk = text[:at], digit[:at], data[:at], b""
        edges = np.diff(digit.astype(np.int8), prepend=0, append=0)
        starts = np.flatnonzero(edges == 1)
        ends = np.flatnonzero(edges == -1)
        line += data.count(NEW_LINE)
        yield token_values(text, starts, ends, lambda k: ("a distance", ""))
        if not chunk:
            return


def read_tsplib(stream):
    """The matrix of a TSPLIB file, read from a binary stream, of a
    symmetric TSP with explicit weights (FULL_MATRIX, UPPER_ROW,
    UPPER_DIAG_ROW or LOWER_DIAG_ROW)."""
    keywords = {}
    line = 0
    while True:
        line += 1
        read = stream.readline()
        if not read:
            raise NotAnInstance("it has no EDGE_WEIGHT_SECTION")
        text = read.decode("latin-1").strip()
        if not text:
            continue
        if text.rstrip(" :") == "EDGE_WEIGHT_SECTION":
            break
        key, colon, value = text.partition(":")
        key = key.strip()
        if not colon or not key.isupper():
            raise NotAnInstance(f"line {line}: '{shown(text.encode())}' is "
                                f"neither KEY: VALUE nor EDGE_WEIGHT_SECTION")
        if key.endswith("_SECTION"):
            raise NotAnInstance(f"line {line}: {key} comes before any "
                                f"EDGE_WEIGHT_SECTION")
        keywords[key] = value.strip()
    kind = keywords.get("TYPE", "")
    if kind != "TSP":
        raise NotAnInstance(f"its TYPE is '{kind}', not TSP")
    weights = keywords.get("EDGE_WEIGHT_TYPE", "")
    if weights != "EXPLICIT":
        raise NotAnInstance(f"its EDGE_WEIGHT_TYPE is '{weights}', not "
                            f"EXPLICIT")
    form = keywords.get("EDGE_WEIGHT_FORMAT", "")
    if form not in TSPLIB_FORMATS:
        raise NotAnInstance(f"its EDGE_WEIGHT_FORMAT is '{form}', not one of "
                            f"{', '.join(TSPLIB_FORMATS)}")
    dimension = keywords.get("DIMENSION", "")
    if not dimension.isdigit() or not 0 < int(dimension) <= LARGEST_DISTANCE:
        raise NotAnInstance(f"its DIMENSION is '{dimension}', not a count of "
                            f"cities from 1 to {LARGEST_DISTANCE}")
    n = int(dimension)
    expected = {"FULL_MATRIX": n * n, "UPPER_ROW": n * (n - 1) // 2,
                "UPPER_DIAG_ROW": n * (n + 1) // 2,
                "LOWER_DIAG_ROW": n * (n + 1) // 2}[form]
    d = matrix_for(n)
    if d is None:
        raise MemoryError(f"an instance of {n} cities takes {4 * n * n} "
                          f"bytes, more than can be had")
    values = (d.reshape(-1) if form == "FULL_MATRIX" else
              np.empty(expected, dtype=np.int32))
    count = 0
    for numbers in numbers_in(stream, form):
        taken = max(0, min(len(numbers), expected - count))
        values[count:count + taken] = numbers[:taken]
        count += len(numbers)
    if count != expected:
        raise NotAnInstance(f"its DIMENSION is {n}, so {expected} distances "
                            f"should follow in {form}, but {count} do")
    if form != "FULL_MATRIX":
        fill_from_triangle(d, values, form)
    MatrixChecks(d).check_rows(n)
    return d


def fill_from_triangle(d, values, form):
    """Fills d from the rows of a triangle of it, then mirrors them."""
    n = d.shape[0]
    start = 0
    for i in range(n):
        if form == "UPPER_ROW":
            row = d[i, i + 1:]
            d[i, i] = 0
        elif form == "UPPER_DIAG_ROW":
            row = d[i, i:]
        else:
            row = d[i, :i + 1]
        row[:] = values[start:start + len(row)]
        start += len(row)
    if form == "LOWER_DIAG_ROW":
        mirror_upper_triangle(d.T)
    else:
        mirror_upper_triangle(d)


def read_npy(source):
    """The matrix of a .npy file: a square array of integers that fit 32
    bits."""
    try:
        d = np.load(source, allow_pickle=False)
    except ValueError as error:
        raise NotAnInstance(f"it is not a NumPy array file: {error}") from None
    if d.ndim != 2 or d.shape[0] != d.shape[1]:
        raise NotAnInstance(f"its array has the shape {d.shape}, not (n, n)")
    if d.shape[0] == 0:
        raise NotAnInstance("its count is 0: there is no city to visit")
    if d.dtype.kind not in "iu":
        raise NotAnInstance(f"its array holds {d.dtype}, not integers")
    if d.dtype != np.int32:
        if d.size and (d.min() < np.iinfo(np.int32).min or
                       d.max() > LARGEST_DISTANCE):
            raise NotAnInstance("a distance does not fit a 32-bit integer")
        d = d.astype(np.int32)
    MatrixChecks(d).check_rows(d.shape[0])
    return np.ascontiguousarray(d)


def read(path: "str | os.PathLike[str]") -> np.ndarray:
    """The distance matrix of the instance in the file at path, as an
    (n, n) array of int32: gerador's txt, TSPLIB or .npy, told apart by
    content, not by name.

    What is not a whole instance of a symmetric TSP raises ValueError
    (NotAnInstance) naming the first fault: a truncated file, a number
    too large for 32 bits, a distance from a city to itself that is not
    0, one from i to j that differs from the one from j to i, a header
    that is not TSPLIB's, and so on. TSPLIB files must have
    EDGE_WEIGHT_TYPE: EXPLICIT and an EDGE_WEIGHT_FORMAT of FULL_MATRIX,
    UPPER_ROW, UPPER_DIAG_ROW or LOWER_DIAG_ROW.
    """
    with open(path, "rb") as stream:
        start = stream.read(len(NPY_MAGIC))
        stream.seek(0)
        if start == NPY_MAGIC:
            return read_npy(stream)
        if start[:1].isdigit() or start[:1] in (b"", b" "):
            return read_txt(stream)
        return read_tsplib(stream)


FORMATS = ("txt", "tsplib", "tsplib-upper", "npy")
# Rows formatted at a time, so that the text in progress stays small.
WRITTEN_ROWS = 256


def checked_matrix(d):
    d = np.asarray(d)
    if d.ndim != 2 or d.shape[0] != d.shape[1]:
        raise ValueError(f"a distance matrix is square, not of the shape "
                         f"{d.shape}")
    if d.dtype.kind not in "iu":
        raise ValueError(f"a distance matrix holds integers, not {d.dtype}")
    if d.size and (d.min() < 0 or d.max() > LARGEST_DISTANCE):
        raise ValueError(f"distances are 0 to {LARGEST_DISTANCE}")
    return d


# Distances below this are written through tables of their digits.
TABLED_VALUES = 1 << 16
_tables = {}


def digit_tables(largest):
    """The length of each value up to `largest` and its digits' characters,
    place by place from the right, as tables indexed by the value."""
    size = 1 << max(8, int(largest).bit_length())
    if size not in _tables:
        values = np.arange(size, dtype=np.int64)
        lengths = np.ones(size, dtype=np.int32)
        for place in range(1, LARGEST_DIGITS):
            lengths += values >= 10**place
        characters = [(ZERO + values // 10**place % 10).astype(np.uint8)
                      for place in range(int(lengths.max()))]
        _tables[size] = lengths, characters
    return _tables[size]


def text_of_rows(rows, line_breaks):
    """The decimal text of the rows, each number followed by a space, or by
    a line break where it ends a row and line_breaks is true."""
    values = np.ascontiguousarray(rows).reshape(-1)
    if not len(values):
        return b""
    largest = int(values.max())
    if largest < TABLED_VALUES:
        values = values.astype(np.int32)
        length_table, character_tables = digit_tables(largest)
        lengths = length_table[values]
    else:
        values = values.astype(np.int64)
        lengths = np.ones(len(values), dtype=np.int32)
        for place in range(1, LARGEST_DIGITS):
            lengths += values >= 10**place
        character_tables = None
    ends = np.cumsum(lengths + 1)  # past each number's separator
    text = np.full(int(ends[-1]), SPACE, dtype=np.uint8)
    last_digit = ends - 2
    for place in range(int(lengths.max())):
        if character_tables is not None:
            characters = character_tables[place][values]
        else:
            characters = (ZERO + values // 10**place % 10).astype(np.uint8)
        if place == 0:
            text[last_digit] = characters
        else:
            has = lengths > place
            text[last_digit[has] - place] = characters[has]
    if line_breaks and rows.shape[1]:
        text[ends[rows.shape[1] - 1::rows.shape[1]] - 1] = ord("\n")
    return text.tobytes()


def write_txt(out, d):
    out.write(b"%d " % d.shape[0])
    for first in range(0, d.shape[0], WRITTEN_ROWS):
        out.write(text_of_rows(d[first:first + WRITTEN_ROWS], False))


def write_tsplib(out, d, name, comment, upper=False):
    """Writes d as a TSPLIB file: FULL_MATRIX, or UPPER_ROW with upper."""
    n = d.shape[0]
    form = "UPPER_ROW" if upper else "FULL_MATRIX"
    out.write(f"NAME: {name}\nTYPE: TSP\nCOMMENT: {comment}\nDIMENSION: {n}\n"
              f"EDGE_WEIGHT_TYPE: EXPLICIT\nEDGE_WEIGHT_FORMAT: {form}\n"
              f"EDGE_WEIGHT_SECTION\n".encode())
    for first in range(0, n, WRITTEN_ROWS):
        if not upper:
            out.write(text_of_rows(d[first:first + WRITTEN_ROWS], True))
            continue
        for i in range(first, min(n - 1, first + WRITTEN_ROWS)):
            out.write(text_of_rows(d[i:i + 1, i + 1:], True))
    out.write(b"EOF\n")


def cities(n):
    return "1 city" if n == 1 else f"{n} cities"


def write(path: "str | os.PathLike[str]", d: "np.typing.ArrayLike",
          format: str = "txt", name: "str | None" = None,
          comment: "str | None" = None) -> None:
    """Writes the distance matrix d to path, in one of FORMATS: "txt" as
    gerador writes a.txt, "tsplib" (FULL_MATRIX), "tsplib-upper"
    (UPPER_ROW) or "npy" as numpy.save writes an int32 array.

    A regular file is written under a temporary name beside path and
    renamed into place once whole, so an error leaves no partial file (an
    earlier one stays as it was); a symbolic link is followed, and a device
    or a FIFO written straight. A TSPLIB file is named `name` (by default the file's
    own name without its extension) and commented `comment` (by default
    "gerador instance, N cities").
    """
    if format not in FORMATS:
        raise ValueError(f"the formats are {', '.join(FORMATS)}, not "
                         f"{format!r}")
    d = checked_matrix(d)
    target = os.fspath(path)
    directory, base = os.path.split(os.path.abspath(target))
    if name is None:
        name = os.path.splitext(base)[0]
    if comment is None:
        comment = f"gerador instance, {cities(d.shape[0])}"
    out, temporary, real = open_output(target)
    try:
        with out:
            if format == "txt":
                write_txt(out, d)
            elif format == "npy":
                np.save(out, d.astype("<i4", copy=False), allow_pickle=False)
            else:
                write_tsplib(out, d, name, comment,
                             upper=format == "tsplib-upper")
        put_in_place(temporary, real)
    finally:
        # Only this write's own: another thread's may be under way.
        remove_unfinished_output(temporary)
