#!/usr/bin/env bash
# Cross-builds gerador.exe, gerador-batch.exe and gerador-tour.exe for 64-bit Windows in
# build-win/ and tests them under wine against a native build in
# build-nolp/: built as the Windows one is, without Clp, which Debian
# ships for Linux only, so that their searches prove alike.
# Run as root on a fresh Debian machine, it first installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

. tests/ensure_packages.sh
# wine keeps its recommends: the libraries its loader may open.
ensure_packages --with-recommends cmake g++ g++-mingw-w64-x86-64 wine tmux \
  faketime python3

cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DGERADOR_WERROR=ON
cmake --build build-win -j "$(nproc)"
cmake -S . -B build-nolp -DCMAKE_BUILD_TYPE=Release -DGERADOR_WERROR=ON \
  -DGERADOR_LP=OFF -DGERADOR_TESTS=OFF -DGERADOR_PYTHON=OFF
cmake --build build-nolp -j "$(nproc)" --target gerador gerador-batch gerador-tour

python3 tests/windows_test.py build-win/gerador.exe build-nolp/gerador \
  build-win/gerador-batch.exe build-nolp/gerador-batch \
  build-win/gerador-tour.exe build-nolp/gerador-tour

# The zip, unzipped where its WINDOWS.txt says, runs from the folder it
# names.
rm -rf build-win/packages
(cd build-win && cpack -G ZIP > /dev/null)
python3 tests/windows_zip_test.py build-win/packages/gerador-*-win64.zip
