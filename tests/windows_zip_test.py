#!/usr/bin/env python3
"""The Windows zip as a user takes it: unzipped to C:\\Tools, as its
WINDOWS.txt says, whose folder then holds the programs, which run there,
the converter writing the bytes the Linux one writes.

    windows_zip_test.py ZIP

Once WINDOWS.txt said to unzip to C:\\Tools\\gerador and run from there,
where the zip's own folder put the programs one level down (cmd: 9009).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

from tsp_oracle import SEED_ZERO_4, SEED_ZERO_4_TSPLIB

ZIP = ""
RUN_TIMEOUT = 300

class WindowsZipTest(unittest.TestCase):

    def setUp(self):
        self.drive = tempfile.mkdtemp(prefix="gerador-zip-")
        self.addCleanup(shutil.rmtree, self.drive, True)

    def test_the_folder_that_windows_txt_names_runs_the_programs(self):
        tools = os.path.join(self.drive, "Tools")
        with zipfile.ZipFile(ZIP) as archive:
            archive.extractall(tools)
        notes = [os.path.join(root, name)
                 for root, _, names in os.walk(tools)
                 for name in names if name == "WINDOWS.txt"]
        self.assertEqual(len(notes), 1, notes)
        with open(notes[0], encoding="utf-8") as f:
            said = f.read()
        folders = re.findall(r"^ +cd C:\\Tools\\(\S+)$", said, re.M)
        self.assertTrue(folders, said)
        for folder in folders:
            here = os.path.join(tools, folder)
            for program in ("gerador.exe", "gerador-batch.exe",
                            "gerador-tour.exe", "gerador-to-tsplib.exe"):
                self.assertTrue(os.path.isfile(os.path.join(here, program)),
                                f"{folder}\\{program}")
        prefix = os.path.join(self.drive, "prefix")
        os.mkdir(prefix)
        env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
        done = subprocess.run(["wine", "gerador.exe", "--version"],
                              cwd=os.path.join(tools, folders[0]), env=env,
                              capture_output=True, stdin=subprocess.DEVNULL,
                              timeout=RUN_TIMEOUT)
        self.assertEqual(done.returncode, 0, done.stderr[-2000:])
        self.assertRegex(done.stdout.decode(), r"^gerador \d+\.\d+\.\d+\r?\n$")
        # The converter the zip now ships: seed 0's 4 cities, as TSPLIB.
        here = os.path.join(tools, folders[0])
        with open(os.path.join(here, "a.txt"), "wb") as f:
            f.write(SEED_ZERO_4)
        done = subprocess.run(["wine", "gerador-to-tsplib.exe", "a.txt",
                               "a.tsp"], cwd=here, env=env,
                              capture_output=True, stdin=subprocess.DEVNULL,
                              timeout=RUN_TIMEOUT)
        self.assertEqual(done.returncode, 0, done.stderr[-2000:])
        with open(os.path.join(here, "a.tsp"), "rb") as f:
            self.assertEqual(f.read(), SEED_ZERO_4_TSPLIB)
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True,
                       timeout=RUN_TIMEOUT)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    ZIP = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
