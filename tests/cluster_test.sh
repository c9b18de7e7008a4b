#!/usr/bin/env bash
# The cluster recipes run as written: examples/parallel-hosts.sh with this
# machine as its only host, and examples/slurm-array.sh on a one-node Slurm
# that this test starts, as root, and stops after. Each way, the parts must
# give exactly the whole batch's files, byte for byte, and a valid tour each.
#   bash tests/cluster_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
daemons=()
stop() {
  local pids=() pid_file pid
  for pid_file in "${daemons[@]}"; do
    [ -f "$pid_file" ] && pids+=("$(cat "$pid_file")")
  done
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  # They shut down in their own time; the folder goes once they have.
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  done
  rm -rf "$work"
}
trap stop EXIT
fail() { echo "cluster check: $*" >&2; exit 1; }

export PATH="$build:$PATH"
# The build under test, not the one the scripts would find beside them.
export GERADOR_BIN=$build
export COUNTS=5,20 SEEDS=random:4@5eed
# The solver: keeps each instance and its optimal tour, where there is one,
# for the check below, and answers with that tour, or the cities in order.
export SOLVER=$work/solver
cat > "$SOLVER" <<'SOLVER'
#!/bin/bash
set -e
cp -- "$1" "$COLLECTED/"
optimal=${1%.tsp}.opt.tour
if [ -f "$optimal" ]; then
  cp -- "$optimal" "$COLLECTED/"
  cp -- "$optimal" "$2"
else
  n=$(sed -n 's/^DIMENSION: //p' "$1")
  { echo "$n"; seq 0 $((n - 1)); } > "$2"
fi
SOLVER
chmod +x "$SOLVER"

gerador-batch -n "$COUNTS" -s "$SEEDS" -f tsplib-upper --optimal \
  -o "$work/whole" > /dev/null
instances=$(ls "$work/whole" | grep -c '\.tsp$')

# The rows of a study and the files its solver saw.
check_study() {
  local rows=$1 collected=$2
  diff -r "$work/whole" "$collected" > /dev/null ||
    fail "$collected differs from the whole batch: $(diff -rq "$work/whole" "$collected")"
  [ "$(grep -c $'\tyes\t.*\tok\t' "$rows")" -eq "$instances" ] ||
    fail "not one valid tour an instance in $rows: $(cat "$rows")"
}

# GNU parallel, with this machine as its host.
export COLLECTED=$work/by-parallel
mkdir "$COLLECTED"
bash "$root/examples/parallel-hosts.sh" 3 : > "$work/parallel.tsv" 2> "$work/parallel.err"
head -n 1 "$work/parallel.tsv" | grep -q '^instance	n	seed	tour	' ||
  fail "parallel-hosts.sh printed no header"
[ "$(grep -c '^instance	' "$work/parallel.tsv")" -eq 1 ] ||
  fail "parallel-hosts.sh printed more than one header"
# A local run has nothing to copy, and nothing to warn of.
[ ! -s "$work/parallel.err" ] ||
  fail "parallel-hosts.sh said: $(cat "$work/parallel.err")"
check_study "$work/parallel.tsv" "$COLLECTED"

# Slurm: munge and a controller and a node daemon of this test's own, on
# ports of their own, under a configuration that only this test reads.
if [ "$(id -u)" -ne 0 ]; then
  [ "${CI:-}" = true ] && fail "Slurm's daemons need root"
  echo "Slurm's daemons need root: the Slurm recipe is not run" >&2
  exit 77
fi
slurm=$work/slurm
mkdir -p "$slurm/state" "$slurm/spool"
dd if=/dev/urandom of="$slurm/munge.key" bs=1024 count=1 2> /dev/null
chmod 600 "$slurm/munge.key"
daemons+=("$slurm/munged.pid")
munged --force --socket="$slurm/munge.sock" --key-file="$slurm/munge.key" \
  --pid-file="$slurm/munged.pid" --log-file="$slurm/munged.log" \
  --seed-file="$slurm/munge.seed" || fail "munged did not start"
host=$(hostname)
cat > "$slurm/slurm.conf" <<CONF
ClusterName=gerador-test
SlurmctldHost=$host
SlurmUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$slurm/munge.sock
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/builtin
MpiDefault=none
ReturnToService=2
StateSaveLocation=$slurm/state
SlurmdSpoolDir=$slurm/spool
SlurmctldPidFile=$slurm/slurmctld.pid
SlurmdPidFile=$slurm/slurmd.pid
SlurmctldPort=16817
SlurmdPort=16818
SlurmctldLogFile=$slurm/slurmctld.log
SlurmdLogFile=$slurm/slurmd.log
JobCompType=jobcomp/none
AccountingStorageType=accounting_storage/none
NodeName=$host CPUs=$(nproc) RealMemory=1000 State=UNKNOWN
PartitionName=test Nodes=ALL Default=YES MaxTime=10 State=UP
CONF
export SLURM_CONF=$slurm/slurm.conf
daemons+=("$slurm/slurmctld.pid" "$slurm/slurmd.pid")
slurmctld -f "$SLURM_CONF" || fail "slurmctld did not start: $(cat "$slurm/slurmctld.log")"
slurmd -f "$SLURM_CONF" || fail "slurmd did not start: $(cat "$slurm/slurmd.log")"
for _ in $(seq 100); do
  sinfo -h -o %t 2> /dev/null | grep -qx idle && break
  sleep 0.2
done
sinfo -h -o %t | grep -qx idle || fail "the Slurm node is not up: $(sinfo)"

export COLLECTED=$work/by-slurm
mkdir "$COLLECTED"
(cd "$root" && sbatch --wait --quiet --array=1-3 --output="$work/slurm-%a.tsv" \
  examples/slurm-array.sh) || fail "the job array failed: $(cat "$work"/slurm-*.tsv)"
cat "$work"/slurm-*.tsv > "$work/slurm.tsv"
check_study "$work/slurm.tsv" "$COLLECTED"
