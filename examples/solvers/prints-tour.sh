#!/bin/bash
# A solver that prints its tour on standard output, called the way the
# study calls a solver:
#
#   prints-tour.sh INSTANCE TOUR
#
# runs PRINTER INSTANCE and keeps what it prints in TOUR, whole or not at
# all: a solver that fails leaves no half tour. The tour may be in any form
# gerador-tour reads: the cities from 0, with or without their count, or a
# TSPLIB tour. For a study:
#
#   SOLVER=examples/solvers/prints-tour.sh NAME=greedy PRINTER=/opt/greedy \
#     examples/study-part.sh 1 1
set -euo pipefail

instance=$1
tour=$2
printer=${PRINTER:?set PRINTER to the solver that prints its tour}
trap 'rm -f -- "$tour.part"' EXIT
"$printer" "$instance" > "$tour.part"
mv -- "$tour.part" "$tour"
