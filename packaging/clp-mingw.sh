#!/usr/bin/env bash
# Builds COIN-OR's CoinUtils and Clp for 64-bit Windows with MinGW-w64,
# static, from Debian's own source packages (which carry no patches), into
# build-clp-mingw/prefix, and prints that folder; made once, then reused.
# The Windows programs link it, as Debian ships Clp for Linux only. It is
# configured as Debian's is but without LAPACK, BLAS, zlib and bzip2,
# none of which the dual simplex calls here: the Linux and Windows
# programs give the same bytes on the tests' instances.
#   prefix=$(bash packaging/clp-mingw.sh)
# Needs g++-mingw-w64-x86-64 and make; fetching the sources needs a
# deb-src line, which it adds (as root) where there is none.
set -euo pipefail
cd "$(dirname "$0")/.."

top=$PWD/build-clp-mingw
prefix=$top/prefix
if [ -f "$prefix/lib/libClp.a" ] && [ -f "$prefix/lib/libCoinUtils.a" ]; then
  echo "$prefix"
  exit 0
fi
rm -rf "$top"
mkdir -p "$top/src"
cd "$top/src"
fetch() { apt-get source --download-only coinutils clp > "$top/fetch.log" 2>&1; }
if ! fetch; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "$0: Debian's sources of coinutils and clp cannot be fetched, and" \
         "adding a deb-src line needs root" >&2
    exit 1
  fi
  . /etc/os-release
  cat > /etc/apt/sources.list.d/gerador-deb-src.sources <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt-get update > "$top/update.log" 2>&1
  fetch
fi
for archive in coinutils_*.orig.tar.* clp_*.orig.tar.*; do
  tar -xf "$archive"
done

host=x86_64-w64-mingw32
export CC=$host-gcc-posix CXX=$host-g++-posix F77=unavailable
options=(--host=$host --prefix="$prefix" --disable-shared --enable-static
         --with-blas=no --with-lapack=no --disable-zlib --disable-bzlib
         --disable-dependency-tracking)
build() {  # folder, log name, configure's own options
  (cd "$1" && ./configure "${options[@]}" "${@:3}" > "$top/$2-configure.log" 2>&1 &&
     make -j "$(nproc)" > "$top/$2-make.log" 2>&1 &&
     make install > "$top/$2-install.log" 2>&1) ||
    { echo "$0: building $2 failed; see $top/$2-*.log" >&2; exit 1; }
}
build "$(ls -d CoinUtils-*/CoinUtils)" coinutils --without-glpk
PKG_CONFIG_PATH=$prefix/lib/pkgconfig build "$(ls -d clp_*/Clp)" clp \
  --without-amd --without-cholmod --without-mumps
echo "$prefix"
