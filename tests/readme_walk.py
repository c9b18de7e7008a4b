#!/usr/bin/env python3
"""The README walked as a new user walks it: in a fresh copy of the
repository, its build line, then every command it gives, in the order it
gives them, each of which must succeed.

    python3 tests/readme_walk.py

The copy holds the repository's files as a clone of this tree would
(tracked and new, not ignored: no build folder). The commands get a HOME
of their own, so that the install recipe writes under it, and the PATH of
a fresh Debian login, so that python3 is Debian's, the one the README's
apt-get lines install NumPy and the rest for (a pyenv or conda first on
this machine's PATH would hide it); nothing is added to find the programs
or the package, and PYTHONPATH is unset. The blocks run by their language:

- sh: in bash -e from the copy's root. `sudo apt-get install P...` is not
  run: the packages must be installed already, as tests/run.sh installs
  them.
- python: as the Recipes say, PYTHONPATH=build/python python3.
- cpp: compiled, as a file of the reader's program.
- no language: a transcript or an output, not run.

A block after the line `<!-- not run by the README's test: REASON -->` is
not run; the reason is printed. tests/readme_test.py checks what the
recipes print; this checks that they all run, in order, after the build
line alone.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIP = re.compile(r"<!-- not run by the README's test: (.+?) -->")
FENCE = re.compile(r"^( *)```(\w*)$")
BUILD_LINE = ("cmake -S . -B build && cmake --build build -j && "
              "build/gerador")
BLOCK_TIMEOUT = 1200
DEBIAN_PATH = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
# Answers `sudo apt-get install P...` from the packages installed, and
# refuses any other use of sudo: the walk installs nothing.
SUDO = r'''
sudo() {
  case "$1 $2" in
    "apt-get install" | "apt install") shift 2 ;;
    *) echo "the README's test runs no sudo $*" >&2; return 1 ;;
  esac
  local package
  for package in "$@"; do
    case $package in -*) continue ;; esac
    dpkg -s "$package" > /dev/null 2>&1 ||
      { echo "$package is not installed" >&2; return 1; }
  done
}
'''


def readme_blocks(text):
    """The fenced blocks, in order: (line, language, code, skip reason)."""
    blocks = []
    lines = text.split("\n")
    k = 0
    while k < len(lines):
        opening = FENCE.match(lines[k])
        if not opening:
            k += 1
            continue
        indent, language = len(opening.group(1)), opening.group(2)
        end = k + 1
        while lines[end].strip() != "```":
            end += 1
        code = "\n".join(line[indent:] for line in lines[k + 1:end])
        before = SKIP.search(lines[k - 1]) if k > 0 else None
        blocks.append((k + 1, language, code,
                       before.group(1) if before else None))
        k = end + 1
    return blocks


def fresh_copy(destination):
    """The repository's files, as a clone of this tree holds them."""
    listed = subprocess.run(
        ["git", "-C", ROOT, "ls-files", "-z", "--cached", "--others",
         "--exclude-standard"], capture_output=True, check=True).stdout
    for path in filter(None, listed.decode().split("\0")):
        source = os.path.join(ROOT, path)
        if not os.path.lexists(source):
            continue  # deleted, not yet committed
        target = os.path.join(destination, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(source, target, follow_symlinks=False)


def run(command, cwd, env, stdin):
    """Runs command in a session of its own, killed whole on timeout."""
    child = subprocess.Popen(command, cwd=cwd, env=env,
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, start_new_session=True)
    try:
        said, _ = child.communicate(stdin.encode(), timeout=BLOCK_TIMEOUT)
    except subprocess.TimeoutExpired:
        os.killpg(child.pid, signal.SIGKILL)
        said, _ = child.communicate()
        return f"timed out after {BLOCK_TIMEOUT} s", said
    return child.returncode, said


def main():
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        blocks = readme_blocks(f.read())
    runnable = [b for b in blocks if b[1] in ("sh", "python", "cpp")]
    run_here = [b for b in runnable if not b[3]]
    if not run_here or run_here[0][2] != BUILD_LINE:
        print("readme walk: the README's first command is not the build "
              f"line {BUILD_LINE!r}", file=sys.stderr)
        return 1
    work = tempfile.mkdtemp(prefix="readme-walk-")
    try:
        copy = os.path.join(work, "gerador")
        home = os.path.join(work, "home")
        os.makedirs(home)
        fresh_copy(copy)
        env = {name: value for name, value in os.environ.items()
               if name not in ("PYTHONPATH", "CMAKE_BUILD_PARALLEL_LEVEL")}
        env["HOME"] = home
        env["PATH"] = DEBIAN_PATH
        for line, language, code, skipped in runnable:
            first = code.splitlines()[0] if code else ""
            if skipped:
                print(f"line {line}: not run ({skipped}): {first}")
                continue
            if language == "sh":
                command = ["bash", "-e", "-c", SUDO + code]
            elif language == "python":
                command = ["bash", "-c", "PYTHONPATH=build/python python3 -"]
            else:
                command = ["g++", "-std=c++17", "-Wall", "-Werror", "-c",
                           "-x", "c++", "-", "-o", "/dev/null"]
            start = time.monotonic()
            # The build line's gerador reads its count, as the user types it.
            status, said = run(command, copy, env,
                               code if language != "sh" else "4\n")
            seconds = time.monotonic() - start
            print(f"line {line}: {language}, {seconds:.1f} s: {first}")
            if status != 0:
                print(f"readme walk: the block at README.md line {line} "
                      f"failed ({status}):\n{code}\n--- it said:\n"
                      f"{said.decode(errors='replace')[-4000:]}",
                      file=sys.stderr)
                return 1
        print(f"readme walk: {len(runnable)} blocks, every one run that "
              "can run here")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
