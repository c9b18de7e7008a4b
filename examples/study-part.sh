#!/bin/bash
# One part of a study, on this machine: makes part PART of PARTS of the
# batch in a temporary folder, solves each instance, checks the solver's
# tour with gerador-tour (one tab-separated row per instance on standard
# output), and removes the files, so that a part needs the disk for itself
# only while it runs.
#
#   SOLVER=./my-solver examples/study-part.sh PART PARTS
#
# SOLVER is your solver, called as: $SOLVER INSTANCE.tsp TOUR_FILE, where it
# reads a TSPLIB instance and writes a TSPLIB tour. COUNTS and SEEDS are the
# batch's -n and -s (seeds drawn at random need a key of their own, the same
# for every part). gerador-batch and gerador-tour must be on the PATH.
set -euo pipefail

part=$1
parts=$2
counts=${COUNTS:-1000}
seeds=${SEEDS:-random:100@5eed}
solver=${SOLVER:?set SOLVER to your solver, called as: \$SOLVER INSTANCE TOUR}

work=$(mktemp -d "${TMPDIR:-/tmp}/gerador-study.XXXXXX")
trap 'rm -rf -- "$work"' EXIT

gerador-batch -n "$counts" -s "$seeds" -f tsplib-upper --optimal \
  --part "$part/$parts" -o "$work" > "$work/made"
grep '\.tsp$' "$work/made" | while IFS= read -r instance; do
  tour=${instance%.tsp}.tour
  "$solver" "$instance" "$tour"
  # An invalid tour is a row of its own, not the end of the part.
  { gerador-tour --tsv "$instance" "$tour" || true; } | tail -n +2
  rm -f -- "$instance" "$tour" "${instance%.tsp}.opt.tour"
done
