"""Turns an instance written by gerador into a TSPLIB file.

    python3 -m gerador.to_tsplib [INSTANCE [OUTPUT]]
    to-tsplib [INSTANCE [OUTPUT]]        (installed as gerador-to-tsplib)

INSTANCE defaults to a.txt and OUTPUT to standard output; "-" names
standard input or standard output. The instance is read as gerador-tour
reads it (gerador's txt, TSPLIB or .npy); the result is a symmetric TSP
with explicit weights in a full matrix, one row per line:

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

What is not a whole instance of a symmetric TSP is refused with the
reader's message, which names the first fault and its line, and status 1:
a file cut short, a distance outside 0 to 2147483647, a matrix that is not
symmetric, 0 cities. The output is written to a temporary file beside it
and renamed into place once whole, so a refusal, a failure or an
interruption leaves no output file behind; an output that is the instance
itself is refused.
"""

import os
import signal
import sys

from . import _core
from ._instances import NotAnInstance

# Messages name the command as it was called (to-tsplib, or installed
# gerador-to-tsplib), or the module when run with python3 -m.
PROGRAM = os.path.basename(sys.argv[0])
if PROGRAM.endswith(".py"):
    PROGRAM = "gerador.to_tsplib"


def say(text):
    """A message on standard error, unless it is closed."""
    if sys.stderr is not None:
        sys.stderr.write(text)


def read_instance(source):
    """The instance at source, or on standard input for "-"."""
    return _core.read(os.fsencode(source))


def write_tsplib(d, target, source, name):
    """Writes d as TSPLIB's FULL_MATRIX to target, or to standard output."""
    if target == "-":
        sys.stdout.flush()
        _core.write_descriptor(sys.stdout.fileno(), d, "tsplib", name, None)
    else:
        _core.write(os.fsencode(target), d, "tsplib", name, None,
                    [] if source == "-" else [os.fsencode(source)])


def die_of(signal_number):
    """Ends the process as the signal would have, so a shell sees 128 + N."""
    if os.name == "posix":
        signal.signal(signal_number, signal.SIG_DFL)
        os.kill(os.getpid(), signal_number)
    os._exit(128 + signal_number)


def main(argv):
    usage = f"usage: {PROGRAM} [INSTANCE [OUTPUT]]\n"
    if argv[1:] in (["-h"], ["--help"]):
        summary, _, rest = __doc__.split("\n\n", 2)
        sys.stdout.write(f"{usage}\n{summary}\n\n{rest}")
        return 0
    if len(argv) > 3 or any(arg.startswith("-") and arg != "-"
                            for arg in argv[1:]):
        say(usage)
        return 2
    # A signal that ends the process removes the output's temporary first,
    # and ends it by that signal.
    _core.end_on_signals()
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
    try:
        d = read_instance(source)
    except NotAnInstance as error:
        say(f"{PROGRAM}: {source} is not a whole instance: {error}\n")
        return 1
    except MemoryError:
        say(f"{PROGRAM}: cannot read {source}: its matrix does not fit in "
            f"memory\n")
        return 1
    except OSError as error:
        say(f"{PROGRAM}: cannot read {source}: {error.strerror}\n")
        return 1
    try:
        write_tsplib(d, target, source, name)
    except ValueError as fault:
        say(f"{PROGRAM}: {source} is not a whole instance: {fault}\n")
        return 1
    except BrokenPipeError:
        return die_of(signal.SIGPIPE) if hasattr(signal, "SIGPIPE") else 1
    except OSError as error:
        if error.errno is None:
            say(f"{PROGRAM}: {error}\n")
        else:
            say(f"{PROGRAM}: cannot write standard output: "
                f"{error.strerror}\n")
        return 1
    return 0


def run():
    """The entry of the command. Ctrl+C before the library takes the
    signals ends it by SIGINT, as it ends any command, with no traceback."""
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    sys.exit(main(sys.argv))


if __name__ == "__main__":
    run()
