#!/usr/bin/env bash
# Makes every package of a release into dist/: the .debs, gerador and
# python3-gerador, and the tarball (cpack on a Linux build), the Windows zip (cpack on the MinGW-w64
# cross-build) and the wheel of the Python package (pip wheel).
#   bash packaging/release.sh
# Needs cmake, g++, make, dpkg-dev, g++-mingw-w64-x86-64, mandoc,
# pkg-config, coinor-libclp-dev, and Python 3
# with its headers, numpy, pybind11, setuptools, wheel and pip.
set -euo pipefail
cd "$(dirname "$0")/.."

rm -rf dist
mkdir dist
# Debian's hardening, as its own packages are built: stack protector,
# fortified functions, relocations read-only and bound at start.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
# The Homepage is the repository's web address, where it has one.
homepage=$(git remote get-url origin 2> /dev/null || true)
case $homepage in
  https://*) homepage=${homepage%.git} ;;
  *) homepage= ;;
esac
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DGERADOR_TESTS=OFF \
  -DGERADOR_PYTHON=ON -DGERADOR_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DGERADOR_HOMEPAGE="$homepage"
cmake --build build-release -j "$(nproc)"
# Only this release's packages: an earlier version's stay in packages/.
rm -rf build-release/packages build-release-win/packages
(cd build-release && cpack)
# The Windows programs link a Clp built once from Debian's sources.
clp=$(bash packaging/clp-mingw.sh)
cmake -S . -B build-release-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DGERADOR_WERROR=ON -DGERADOR_LP=ON \
  -DGERADOR_CLP_PREFIX="$clp"
cmake --build build-release-win -j "$(nproc)"
(cd build-release-win && cpack)
cp build-release/packages/*.deb build-release/packages/gerador-*.tar.gz \
  build-release-win/packages/gerador-*.zip dist/
# The wheel is built from a copy, as pip leaves its build's files in the
# folder it builds; its Python is Debian's, as the .deb's.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar --exclude='./build*' --exclude=./dist --exclude=./.git -cf - . |
  (mkdir "$work/source" && cd "$work/source" && tar -xf -)
/usr/bin/python3 -m pip wheel --no-build-isolation --no-index --no-deps \
  --quiet -w dist "$work/source/python"
ls -1 dist
