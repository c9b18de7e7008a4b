#!/bin/bash
# A stand-in for a solver, to try a study before a real solver is at hand:
# its tour visits the cities in order, 0 to n-1, and so is valid but far
# from optimal. Called the way the study calls a solver:
#
#   in-order.sh INSTANCE TOUR
#
# INSTANCE is a TSPLIB file; TOUR gets the cities from 0, one a line.
set -euo pipefail

instance=$1
tour=$2
cities=$(sed -n 's/^DIMENSION *: *//p' "$instance")
seq 0 $((cities - 1)) > "$tour"
