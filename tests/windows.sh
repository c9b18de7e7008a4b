#!/usr/bin/env bash
# Cross-builds gerador.exe, gerador-batch.exe and gerador-tour.exe for 64-bit Windows in
# build-win/, with the Clp that packaging/clp-mingw.sh builds once from
# Debian's sources, and tests them under wine against the native build in
# build/ (built here if it is missing), on Debian's Clp.
# Run as root on a fresh Debian machine, it first installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

. tests/ensure_packages.sh
# wine keeps its recommends: the libraries its loader may open.
ensure_packages --with-recommends cmake g++ g++-mingw-w64-x86-64 wine tmux \
  faketime python3 make pkg-config coinor-libclp-dev

clp=$(bash packaging/clp-mingw.sh)

cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DGERADOR_WERROR=ON -DGERADOR_LP=ON \
  -DGERADOR_CLP_PREFIX="$clp"
cmake --build build-win -j "$(nproc)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DGERADOR_WERROR=ON -DGERADOR_LP=ON
cmake --build build -j "$(nproc)" --target gerador gerador-batch gerador-tour

python3 tests/windows_test.py build-win/gerador.exe build/gerador \
  build-win/gerador-batch.exe build/gerador-batch \
  build-win/gerador-tour.exe build/gerador-tour

# The zip, unzipped where its WINDOWS.txt says, runs from the folder it
# names.
rm -rf build-win/packages
(cd build-win && cpack -G ZIP > /dev/null)
python3 tests/windows_zip_test.py build-win/packages/gerador-*-win64.zip
