#!/usr/bin/env bash
# Makes the release's packages into dist/ (packaging/release.sh) and tries
# each as a user would: the two .debs installed with apt-get, their
# programs, manuals, examples and Python module used, then removed, leaving
# nothing; the tarball unpacked and
# run; the zip's programs run under wine; the wheel installed into a new
# virtual environment. Each must write the README's reference instance.
# Run as root, as the .debs are installed into the system; on a fresh Debian
# machine it first installs what is missing.
#   bash tests/packages.sh
set -euo pipefail
cd "$(dirname "$0")/.."

. tests/ensure_packages.sh
ensure_packages --with-recommends cmake g++ dpkg-dev g++-mingw-w64-x86-64 \
  mandoc wine faketime man-db python3-dev python3-numpy python3-pybind11 \
  python3-setuptools python3-wheel python3-pip python3-venv lintian \
  pkg-config coinor-libclp-dev
if [ "$(id -u)" -ne 0 ]; then
  echo "$0: the .debs are installed into the system: run as root" >&2
  exit 1
fi

# The README's reference: 50 cities, second 1765886400.
reference=876b56c343878593339fd5bd1d6e06609ae8de217daec0ecb67bf61e66ea3c9d
work=$(mktemp -d)
cleanup() {
  for package in gerador python3-gerador; do
    if dpkg -s "$package" >/dev/null 2>&1; then apt-get remove -y "$package" >/dev/null; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "packages: $*" >&2; exit 1; }
# The hash of the instance that the batch program given writes.
instance_hash() {
  local folder
  folder=$(mktemp -d -p "$work")
  (cd "$folder" && "$@" -n 50 -s 1765886400 > /dev/null &&
    sha256sum n50-s1765886400.txt | cut -d' ' -f1)
}

bash packaging/release.sh
version=$(sed -n 's/^project(gerador VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
grep -q "^## $version " CHANGELOG.md || fail "CHANGELOG.md has no $version"
programs_deb=dist/gerador_${version}_amd64.deb
python_deb=dist/python3-gerador_${version}_amd64.deb
lintian --fail-on error,warning "$programs_deb" "$python_deb" ||
  fail "lintian finds an error or a warning in the .debs"
# The programs need no Python: a C++ user gets no interpreter, no NumPy.
dpkg-deb -f "$programs_deb" Depends | grep -qi python &&
  fail "gerador depends on Python: $(dpkg-deb -f "$programs_deb" Depends)"

# The .debs, as the README installs them.
apt-get install -y "./$programs_deb" "./$python_deb" > /dev/null
installed=$(dpkg -L gerador python3-gerador)
for program in gerador gerador-batch gerador-tour gerador-to-tsplib; do
  [ "$("/usr/bin/$program" --version)" = "$program $version" ] ||
    fail "$program --version"
  # Each manual page is its own, with its own NAME line.
  man -w "$program" | grep -qx "/usr/share/man/man1/$program.1.gz" || fail "man -w $program"
  whatis "$program" | grep -q "^$program (1) " || fail "whatis $program: $(whatis "$program")"
done
whatis gerador-to-tsplib | grep -q "convert an instance" ||
  fail "whatis gerador-to-tsplib: $(whatis gerador-to-tsplib)"
[ "$(instance_hash /usr/bin/gerador-batch)" = "$reference" ] ||
  fail "the .deb's gerador-batch wrote another instance"
(cd "$work" && echo 50 | TZ=UTC faketime -f "2025-12-16 12:00:00" /usr/bin/gerador > /dev/null &&
  [ "$(sha256sum a.txt | cut -d' ' -f1)" = "$reference" ]) ||
  fail "the .deb's gerador wrote another instance"
(cd "$work" && /usr/bin/gerador-to-tsplib a.txt a.tsp && grep -qx "DIMENSION: 50" a.tsp) ||
  fail "the .deb's converter"
# The examples find the installed programs on the PATH.
(cd "$work" && COUNTS=12 SEEDS=1-2 /usr/share/doc/gerador/examples/study-part.sh 1 1 \
  2> /dev/null > rows.tsv && [ "$(grep -c $'\tyes\t.*\tok\t' rows.tsv)" -eq 2 ]) ||
  fail "the .deb's examples/study-part.sh: $(cat "$work/rows.tsv")"
[ "$(cd "$work" && /usr/bin/python3 -c "import gerador; print(gerador.__version__)")" = "$version" ] ||
  fail "the .deb's Python module"
(cd "$work" && /usr/bin/python3 -m gerador.to_tsplib a.txt p.tsp && cmp -s a.tsp p.tsp) ||
  fail "python3 -m gerador.to_tsplib"
# py3compile ran on install.
ls /usr/lib/python3/dist-packages/gerador/__pycache__/*.pyc > /dev/null 2>&1 ||
  fail "the module was not byte-compiled on install"
apt-get remove -y gerador python3-gerador > /dev/null
# Nothing they installed stays, not even the byte-compiled files.
while IFS= read -r path; do
  case $path in
    /. | /usr | /usr/bin | /usr/lib | /usr/lib/python3 | /usr/lib/python3/dist-packages | \
      /usr/share | /usr/share/doc | /usr/share/man | /usr/share/man/man1) ;;
    *) [ ! -e "$path" ] || fail "the removal left $path" ;;
  esac
done <<< "$installed"

# The tarball, unpacked anywhere.
tar -xzf "dist/gerador-$version-Linux.tar.gz" -C "$work"
unpacked="$work/gerador-$version-Linux"
[ "$(instance_hash "$unpacked/bin/gerador-batch")" = "$reference" ] ||
  fail "the tarball's gerador-batch wrote another instance"
(cd "$work" && "$unpacked/bin/gerador-to-tsplib" a.txt b.tsp && cmp -s a.tsp b.tsp) ||
  fail "the tarball's converter"

# The zip's programs, under wine.
unzip -q "dist/gerador-$version-win64.zip" -d "$work"
export WINEPREFIX="$work/wine" WINEDEBUG=-all
[ "$(instance_hash wine "$work/gerador-$version-win64/gerador-batch.exe")" = "$reference" ] ||
  fail "the zip's gerador-batch.exe wrote another instance"
wineserver -k || true

# The wheel, in a new virtual environment with Debian's NumPy.
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --no-index --quiet dist/gerador-"$version"-*.whl
(cd "$work" && "$work/venv/bin/python" -c "
import gerador, hashlib
gerador.write('w.txt', gerador.instance(50, 1765886400))
assert gerador.__file__.startswith('$work/venv'), gerador.__file__
print(hashlib.sha256(open('w.txt', 'rb').read()).hexdigest())" > wheel.txt)
[ "$(cat "$work/wheel.txt")" = "$reference" ] || fail "the wheel's package"
echo "packages: the .debs, the tarball, the zip and the wheel of $version work"
