#!/usr/bin/env bash
# The install into a temporary prefix: what it puts there works, and the
# README's removal through install_manifest.txt takes all of it away, even
# under a prefix with a space.
#   bash tests/install_test.sh BUILD_DIR PYTHON
# PYTHON is the one the build's Python package is for.
set -euo pipefail
build=$(cd "$1" && pwd)
python=$2
# A prefix with a space, as a user's may have.
top=$(mktemp -d)
prefix="$top/a prefix"
work=$(mktemp -d)
manifest=$build/install_manifest.txt
# A manifest of the user's own install, from this build, is kept.
saved=$(mktemp)
had_manifest=false
if [ -f "$manifest" ]; then cp "$manifest" "$saved"; had_manifest=true; fi
restore() {
  rm -rf "$top" "$work"
  if $had_manifest; then mv "$saved" "$manifest"; else rm -f "$manifest" "$saved"; fi
}
trap restore EXIT

fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > /dev/null
for file in bin/gerador bin/gerador-batch bin/gerador-tour bin/gerador-to-tsplib \
  share/man/man1/gerador.1.gz share/man/man1/gerador-batch.1.gz \
  share/man/man1/gerador-tour.1.gz share/man/man1/gerador-to-tsplib.1.gz \
  share/doc/gerador/copyright share/doc/gerador/changelog.gz \
  share/doc/gerador/examples/study-part.sh \
  share/doc/gerador/examples/solvers/in-order.sh; do
  [ -f "$prefix/$file" ] || fail "$file not installed"
done
[ -x "$prefix/bin/gerador-to-tsplib" ] || fail "the converter is not executable"

cd "$work"
echo 3 | "$prefix/bin/gerador" > /dev/null
"$prefix/bin/gerador-to-tsplib" a.txt a.tsp
grep -qx "DIMENSION: 3" a.tsp || fail "the installed converter wrote no instance"
"$prefix/bin/gerador-to-tsplib" missing.txt 2> said.txt && fail "a missing file was taken"
grep -q "^gerador-to-tsplib: cannot read missing.txt" said.txt ||
  fail "the converter does not say its installed name: $(cat said.txt)"
"$prefix/bin/gerador-batch" -n 3 -s 0 -o batch > /dev/null
[ "$(cat batch/n3-s0.txt)" = "3 0 45 85 45 0 65 85 65 0 " ] ||
  fail "the installed gerador-batch wrote no instance of seed 0"
"$prefix/bin/gerador-tour" batch/n3-s0.txt | grep -qx \
  "batch/n3-s0.txt: 3 cities, every tour at least 195 (the only tour there is)" ||
  fail "the installed gerador-tour gave no bound"

# The package, where the README says it is, imported and used.
PYTHONPATH="$prefix/lib/python3/dist-packages" "$python" -c \
  "import gerador; print(gerador.read('batch/n3-s0.txt').sum())" > sum.txt
[ "$(cat sum.txt)" = 390 ] || fail "the installed package read no instance"

# The README's removal, as written there.
xargs -d '\n' rm -- < "$manifest"
left=$(find "$prefix" -type f)
[ -z "$left" ] || fail "left after the removal: $left"
