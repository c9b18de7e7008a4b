#!/bin/bash
# A solver driven by a parameter file, as LKH is, called the way the study
# calls a solver:
#
#   parameter-file.sh INSTANCE TOUR
#
# writes PROBLEM_FILE and TOUR_FILE into a parameter file of its own, runs
# the solver on it, and leaves the tour it writes, a TSPLIB tour, in TOUR.
# LKH is the solver's program (default: LKH on the PATH); RUNS its runs
# (default: 1); TRIALS its trials a run, MAX_TRIALS (default: the
# instance's cities, LKH's own default); SOLVER_SEED its random seed, SEED
# (default: 1, so that a study repeats). For a study:
#
#   SOLVER=examples/solvers/parameter-file.sh NAME=lkh LKH=/opt/lkh/LKH \
#     examples/study-part.sh 1 1
set -euo pipefail

instance=$1
tour=$2
parameters=$(mktemp "${TMPDIR:-/tmp}/solver.XXXXXX.par")
trap 'rm -f -- "$parameters"' EXIT
cities=$(sed -n 's/^DIMENSION *: *//p' "$instance")
cat > "$parameters" <<PARAMETERS
PROBLEM_FILE = $instance
TOUR_FILE = $tour
RUNS = ${RUNS:-1}
MAX_TRIALS = ${TRIALS:-$cities}
SEED = ${SOLVER_SEED:-1}
PARAMETERS
"${LKH:-LKH}" "$parameters"
