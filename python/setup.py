"""The package's build: its compiled core, gerador._core, is built by
CMake from the repository's C++ sources around this folder, with pybind11,
for the Python that runs this build; its version is the project's."""

import os
import re
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent.parent
PROJECT = ROOT / "CMakeLists.txt"


def project_version():
    """The version that project() gives in the top CMakeLists.txt."""
    if not PROJECT.is_file():
        sys.exit(f"{PROJECT} is missing: the package is built from the "
                 f"gerador repository, which holds its C++ sources")
    found = re.search(r"project\(gerador VERSION ([0-9.]+)",
                      PROJECT.read_text())
    return found.group(1)


class CMakeBuild(build_ext):
    """Builds each extension as CMake's target of its last name."""

    def build_extension(self, ext):
        try:
            import pybind11
        except ImportError:
            sys.exit("the build needs pybind11 (Debian: python3-pybind11; "
                     "pip: pybind11)")
        output = Path(self.get_ext_fullpath(ext.name)).resolve().parent
        build = Path(self.build_temp).resolve() / "cmake"
        target = ext.name.rsplit(".", 1)[-1]
        subprocess.run(
            ["cmake", "-S", str(ROOT), "-B", str(build),
             "-DCMAKE_BUILD_TYPE=Release", "-DGERADOR_TESTS=OFF",
             "-DGERADOR_PYTHON=ON", f"-DPython3_EXECUTABLE={sys.executable}",
             f"-Dpybind11_DIR={pybind11.get_cmake_dir()}",
             f"-DGERADOR_PYTHON_OUTPUT={output}"], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", target,
                        "-j", str(os.cpu_count() or 1)], check=True)


setup(version=project_version(),
      ext_modules=[Extension("gerador._core", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
