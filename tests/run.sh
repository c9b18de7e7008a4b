#!/usr/bin/env bash
# Builds the program and its tests and runs every test.
#   bash tests/run.sh             optimized build in build/
#   bash tests/run.sh --sanitize  AddressSanitizer and UBSan build in build-sanitize/
# Run as root on a fresh Debian machine, it first installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

. tests/ensure_packages.sh
ensure_packages cmake g++ libgtest-dev faketime python3 python3-dev python3-numpy \
  python3-networkx python3-matplotlib python3-pytest python3-scipy python3-venv python3-setuptools \
  python3-pip python3-wheel python3-pybind11 mandoc parallel slurm-wlm munge locales \
  pkg-config coinor-libclp-dev

build=build
options=(-DGERADOR_TESTS=ON -DGERADOR_PYTHON=ON -DGERADOR_WERROR=ON -DGERADOR_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release)
if [ "${1:-}" = --sanitize ]; then
  build=build-sanitize
  options=(-DGERADOR_TESTS=ON -DGERADOR_PYTHON=ON -DGERADOR_WERROR=ON -DGERADOR_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

cmake -S . -B "$build" "${options[@]}"
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
