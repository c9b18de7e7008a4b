#!/usr/bin/env python3
"""The manual pages as mandoc renders them: every option of a program's
help is an item of the page's option list, before FILES, and no quote is
left open inside another.

    manual_test.py MANDOC DOC_DIR PROGRAM...
"""

import os
import re
import subprocess
import sys
import unittest

MANDOC = DOC = None
PROGRAMS = []


def rendered(page):
    done = subprocess.run([MANDOC, "-T", "utf8", "-O", "width=200", page],
                          capture_output=True, check=True, timeout=60)
    # Bold and underline are drawn by overstriking: keep the letters.
    return re.sub(r".\x08", "", done.stdout.decode())


def help_options(program):
    done = subprocess.run([program, "--help"], capture_output=True,
                          stdin=subprocess.DEVNULL, check=True, timeout=60)
    return re.findall(r"^  (-[-\w]+)", done.stdout.decode(), re.M)


class ManualTest(unittest.TestCase):
    def test_every_option_is_listed_before_files(self):
        for program in PROGRAMS:
            name = os.path.basename(program)
            with self.subTest(program=name):
                text = rendered(os.path.join(DOC, name + ".1"))
                before_files = text.split("\nFILES\n")[0]
                items = set(re.findall(r"^ {5}(-[-\w]+)", before_files, re.M))
                options = help_options(program)
                self.assertTrue(options)
                for option in options:
                    self.assertIn(option, items)

    def test_quotes_are_closed_where_they_open(self):
        for program in PROGRAMS:
            name = os.path.basename(program)
            with self.subTest(program=name):
                text = rendered(os.path.join(DOC, name + ".1"))
                self.assertFalse("\u2019\u2019" in text,
                                 "a quote closed inside another")
                for line in text.splitlines():
                    self.assertNotRegex(line, "\u2018[^\u2019]*\u2018", line)


if __name__ == "__main__":
    MANDOC, DOC = sys.argv[1:3]
    PROGRAMS = sys.argv[3:]
    del sys.argv[1:]
    unittest.main()
