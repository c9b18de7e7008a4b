"""Turns an instance written by gerador into a TSPLIB file.

    python3 -m gerador.to_tsplib [INSTANCE [OUTPUT]]
    to-tsplib [INSTANCE [OUTPUT]]        (installed as gerador-to-tsplib)

INSTANCE defaults to a.txt and OUTPUT to standard output; "-" names
standard input or standard output. The result is a symmetric TSP with
explicit weights in a full matrix, one row per line:

    NAME: a
    TYPE: TSP
    COMMENT: gerador instance, 4 cities
    DIMENSION: 4
    EDGE_WEIGHT_TYPE: EXPLICIT
    EDGE_WEIGHT_FORMAT: FULL_MATRIX
    EDGE_WEIGHT_SECTION
    0 45 85 65
    ...
    EOF

What is not a whole instance of a symmetric TSP is refused with a message
that names the first fault, and status 1: anything but digits and single
spaces (one line break may end the file), fewer or more than n*n distances,
0 cities, a distance from a city to itself that is not 0, a distance from
i to j that differs from the one from j to i, or one that does not fit a
32-bit integer. The output is written to a temporary file beside it and
renamed into place once whole, so a refusal, a failure or an interruption
leaves no output file behind.
"""

import os
import shutil
import signal
import sys
import tempfile

from ._io import NotAnInstance, ReadFailed, cities, read_txt, write_tsplib
from ._output import (SameFileAsInput, open_output, put_in_place,
                      remove_unfinished_outputs)

# Messages name the command as it was called (to-tsplib, or installed
# gerador-to-tsplib), or the module when run with python3 -m.
PROGRAM = os.path.basename(sys.argv[0])
if PROGRAM.endswith(".py"):
    PROGRAM = "gerador.to_tsplib"


def ending_signals():
    """Every signal whose default ends the process and that a handler can
    take: not those ignored by default or that stop the process, not
    SIGKILL, and not the faults SIGSEGV, SIGBUS, SIGFPE and SIGILL, whose
    handler would run again and again on a fault of the interpreter."""
    left_alone = {getattr(signal, name) for name in (
        "SIGKILL", "SIGSTOP", "SIGCHLD", "SIGCONT", "SIGURG", "SIGWINCH",
        "SIGTSTP", "SIGTTIN", "SIGTTOU", "SIGSEGV", "SIGBUS", "SIGFPE",
        "SIGILL") if hasattr(signal, name)}
    # The C library keeps those from 32 to below SIGRTMIN for itself.
    library_own = range(32, getattr(signal, "SIGRTMIN", 32))
    return [number for number in signal.valid_signals()
            if number not in left_alone and number not in library_own]


def end_on_signal(signal_number, _frame):
    """Removes the unfinished output and dies of the signal: run at any
    point of the conversion, it leaves nothing behind to catch or clean."""
    remove_unfinished_outputs()
    die_of(signal_number)


def convert(stream, out, name):
    """Writes the TSPLIB text of the instance read from stream to out."""
    d = read_txt(stream)
    write_tsplib(out, d, name, f"gerador instance, {cities(d.shape[0])}")


def open_output_of(target, source):
    """Returns (stream, temporary or None, the file target names) for the
    output; standard output gets a temporary file of its own, copied when
    whole."""
    if target == "-":
        return tempfile.TemporaryFile(), None, None
    return open_output(target, [] if source == "-" else [source])


def die_of(signal_number):
    """Ends the process as the signal would have, so a shell sees 128 + N."""
    if os.name == "posix":
        signal.signal(signal_number, signal.SIG_DFL)
        os.kill(os.getpid(), signal_number)
    os._exit(128 + signal_number)


def say(text):
    """A message on standard error, unless it is closed."""
    if sys.stderr is not None:
        sys.stderr.write(text)


def main(argv):
    if len(argv) > 3 or any(arg.startswith("-") and arg != "-"
                            for arg in argv[1:]):
        say(f"usage: {PROGRAM} [INSTANCE [OUTPUT]]\n")
        return 2
    for signal_number in ending_signals():
        if signal.getsignal(signal_number) != signal.SIG_IGN:
            signal.signal(signal_number, end_on_signal)
    source = argv[1] if len(argv) > 1 else "a.txt"
    target = argv[2] if len(argv) > 2 else "-"
    name = ("stdin" if source == "-" else
            os.path.splitext(os.path.basename(source))[0])
    if source == "-" and sys.stdin is None:
        say(f"{PROGRAM}: cannot read standard input: it is closed\n")
        return 1
    if target == "-" and sys.stdout is None:
        say(f"{PROGRAM}: cannot write standard output: it is closed\n")
        return 1
    out, temporary = None, None
    try:
        try:
            stream = (sys.stdin.buffer if source == "-" else
                      open(source, "rb"))
        except OSError as error:
            say(f"{PROGRAM}: cannot read {source}: {error.strerror}\n")
            return 1
        try:
            out, temporary, real = open_output_of(target, source)
            with stream:
                convert(stream, out, name)
            if target == "-":
                out.seek(0)
                shutil.copyfileobj(out, sys.stdout.buffer)
                sys.stdout.buffer.flush()
            out.close()
            put_in_place(temporary, real)
        except SameFileAsInput as error:
            say(f"{PROGRAM}: {error}\n")
            return 1
        except NotAnInstance as error:
            say(f"{PROGRAM}: {source} is not a whole instance: {error}\n")
            return 1
        except ReadFailed as error:
            say(f"{PROGRAM}: cannot read {source}: {error.strerror}\n")
            return 1
        except MemoryError:
            say(f"{PROGRAM}: cannot read {source}: its matrix does not fit "
                f"in memory\n")
            return 1
        except BrokenPipeError:
            return die_of(signal.SIGPIPE) if hasattr(signal, "SIGPIPE") else 1
        except OSError as error:
            where = "standard output" if target == "-" else target
            say(f"{PROGRAM}: cannot write {where}: {error.strerror}\n")
            return 1
    finally:
        if out is not None:
            out.close()
        remove_unfinished_outputs()
    return 0


def run():
    """The entry of the command."""
    sys.exit(main(sys.argv))


if __name__ == "__main__":
    run()
