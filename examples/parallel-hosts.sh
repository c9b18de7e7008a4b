#!/bin/bash
# The study of slurm-array.sh over SSH hosts with GNU parallel: PARTS parts,
# as many at once as the hosts take, each made, solved, checked and removed
# on the host that runs it. Prints a header, then a row for each instance.
#
#   SOLVER=/path/to/solver COUNTS=1000 SEEDS=random:500@5eed \
#     examples/parallel-hosts.sh PARTS HOSTS
#
# HOSTS as parallel's --sshlogin takes them: host1,host2, or : for this
# machine. Each host needs gerador-batch, gerador-tour and the solver on its
# PATH, at the same paths.
set -euo pipefail

parts=$1
hosts=$2
here=$(cd "$(dirname "$0")" && pwd)

printf 'instance\tcities\tbound\tproof\ttour\tvalid\tlength\tgap_percent\toptimal\tfault\n'
seq 1 "$parts" | parallel --sshlogin "$hosts" --basefile "$here/study-part.sh" \
  --env SOLVER --env COUNTS --env SEEDS \
  bash "$here/study-part.sh" {} "$parts"
