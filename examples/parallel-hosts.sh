#!/bin/bash
# The study of study-part.sh over SSH hosts with GNU parallel: PARTS parts,
# as many at once as the hosts take, each made, solved, checked and removed
# on the host that runs it. Prints the header, then a row for each
# instance, part by part.
#
#   SOLVER=/path/to/solver COUNTS=1000 SEEDS=random:500@5eed \
#     examples/parallel-hosts.sh PARTS HOSTS
#
# HOSTS as parallel's --sshlogin takes them: host1,host2, or : for this
# machine alone. SOLVER, COUNTS, SEEDS, TIMEOUT, NAME and GERADOR_BIN are
# study-part.sh's, and LKH, RUNS, TRIALS, SOLVER_SEED and PRINTER those of
# the wrappers in examples/solvers/; all are passed to every host. Each host
# needs gerador-batch and gerador-tour (in GERADOR_BIN, the build folder
# beside examples/, or on its PATH) and the solver, at the same paths.
set -euo pipefail

parts=$1
hosts=$2
here=$(cd "$(dirname "$0")" && pwd)

# The script goes to the hosts that need a copy; this machine has its own.
copy=()
[ "$hosts" != : ] && copy=(--basefile "$here/study-part.sh")
bash "$here/study-part.sh" --header
seq 1 "$parts" | parallel --keep-order --sshlogin "$hosts" "${copy[@]}" \
  --env SOLVER --env COUNTS --env SEEDS --env TIMEOUT --env NAME --env GERADOR_BIN \
  --env LKH --env RUNS --env TRIALS --env SOLVER_SEED --env PRINTER \
  bash "$here/study-part.sh" {} "$parts"
