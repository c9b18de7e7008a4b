#!/usr/bin/env bash
# Makes the release's packages into dist/ (packaging/release.sh) and tries
# each as a user would: the .deb installed with apt-get, its programs,
# manual and Python module used, then removed; the tarball unpacked and
# run; the zip's programs run under wine; the wheel installed into a new
# virtual environment. Each must write the README's reference instance.
# Run as root, as the .deb is installed into the system; on a fresh Debian
# machine it first installs what is missing.
#   bash tests/packages.sh
set -euo pipefail
cd "$(dirname "$0")/.."

. tests/ensure_packages.sh
ensure_packages --with-recommends cmake g++ dpkg-dev g++-mingw-w64-x86-64 \
  mandoc wine faketime man-db python3-dev python3-numpy python3-pybind11 \
  python3-setuptools python3-wheel python3-pip python3-venv lintian
if [ "$(id -u)" -ne 0 ]; then
  echo "$0: the .deb is installed into the system: run as root" >&2
  exit 1
fi

# The README's reference: 50 cities, second 1765886400.
reference=876b56c343878593339fd5bd1d6e06609ae8de217daec0ecb67bf61e66ea3c9d
work=$(mktemp -d)
cleanup() {
  if dpkg -s gerador >/dev/null 2>&1; then apt-get remove -y gerador >/dev/null; fi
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
lintian --fail-on error dist/gerador_"$version"_amd64.deb ||
  fail "lintian finds an error in the .deb"

# The .deb, as the README installs it.
apt-get install -y "./dist/gerador_${version}_amd64.deb" > /dev/null
# gerador itself has no options: its dialogue is the one it always had.
for program in gerador-batch gerador-tour; do
  [ "$("/usr/bin/$program" --version)" = "$program $version" ] ||
    fail "$program --version"
done
[ "$(instance_hash /usr/bin/gerador-batch)" = "$reference" ] ||
  fail "the .deb's gerador-batch wrote another instance"
(cd "$work" && echo 50 | TZ=UTC faketime -f "2025-12-16 12:00:00" /usr/bin/gerador > /dev/null &&
  [ "$(sha256sum a.txt | cut -d' ' -f1)" = "$reference" ]) ||
  fail "the .deb's gerador wrote another instance"
man -w gerador | grep -qx /usr/share/man/man1/gerador.1.gz || fail "man -w gerador"
(cd "$work" && /usr/bin/gerador-to-tsplib a.txt a.tsp && grep -qx "DIMENSION: 50" a.tsp) ||
  fail "the .deb's converter"
[ "$(cd "$work" && /usr/bin/python3 -c "import gerador; print(gerador.__version__)")" = "$version" ] ||
  fail "the .deb's Python module"
apt-get remove -y gerador > /dev/null
[ ! -e /usr/bin/gerador ] && [ ! -e /usr/lib/python3/dist-packages/gerador ] ||
  fail "the removal left the programs"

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
echo "packages: the .deb, the tarball, the zip and the wheel of $version work"
