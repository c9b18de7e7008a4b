#!/bin/bash
# One part of a study, on this machine: makes part PART of PARTS of the
# batch in a temporary folder, with the optimal tours gerador-batch can
# prove; runs the solver on each instance and checks its tour; prints one
# tab-separated row for every instance, whatever the solver did; and
# removes the files, so that a part needs the disk only while it runs.
#
#   SOLVER=./my-solver examples/study-part.sh PART PARTS
#   examples/study-part.sh --header       the header line alone
#
# SOLVER   your solver, called as: $SOLVER INSTANCE TOUR. It reads the
#          TSPLIB instance INSTANCE and writes its tour to the file TOUR, in
#          any form gerador-tour reads (a TSPLIB tour, or the cities from 0
#          with or without their count). examples/solvers/ has wrappers for
#          a solver driven by a parameter file and for one that prints its
#          tour. Default: examples/solvers/in-order.sh, a stand-in that
#          answers with the cities in order, to try the scripts with.
# COUNTS   the batch's -n (default: 1000)
# SEEDS    the batch's -s (default: random:100@5eed); seeds drawn at random
#          need a key, the same for every part
# TIMEOUT  the solver's seconds on one instance, after which it is stopped
#          (default: 3600)
# NAME     the solver's name in the tour column, NAME in n1000-s7.NAME.tour
#          (default: SOLVER's file name; in-order for the stand-in)
# GERADOR_BIN  the folder of gerador-batch and gerador-tour (default: the
#          build folder beside examples/, where they were built, else the
#          PATH)
#
# The columns are gerador-tour --tsv's (instance, n, seed, tour, valid,
# length, bound, gap, gap_percent, optimal, proof, fault), then:
#   status       ok; invalid (the tour's fault is in fault); failed N (the
#                solver's exit status); timeout (stopped after TIMEOUT)
#   seconds      the solver's wall-clock time on the instance
#   optimum      the proven optimum, where gerador-batch --optimal found one
#   optimum_gap  the tour's length less the optimum: the exact gap
set -uo pipefail
export LC_ALL=C

columns='instance\tn\tseed\ttour\tvalid\tlength\tbound\tgap\tgap_percent\toptimal\tproof\tfault\tstatus\tseconds\toptimum\toptimum_gap\n'
if [ "${1:-}" = --header ]; then
  printf "$columns"
  exit 0
fi
if [ $# -ne 2 ]; then
  echo "usage: SOLVER=./my-solver $0 PART PARTS" >&2
  exit 2
fi
part=$1
parts=$2
counts=${COUNTS:-1000}
seeds=${SEEDS:-random:100@5eed}
timeout=${TIMEOUT:-3600}
here=$(cd "$(dirname -- "$0")" && pwd)
programs=${GERADOR_BIN:-$here/../build}
if [ -x "$programs/gerador-batch" ] && [ -x "$programs/gerador-tour" ]; then
  PATH=$(cd "$programs" && pwd):$PATH
elif [ -n "${GERADOR_BIN:-}" ]; then
  echo "$0: GERADOR_BIN $GERADOR_BIN holds no gerador-batch and gerador-tour" >&2
  exit 2
fi
if ! command -v gerador-batch gerador-tour > /dev/null; then
  echo "$0: gerador-batch and gerador-tour are neither in $here/../build nor on the PATH: build them, or set GERADOR_BIN" >&2
  exit 2
fi
if [ -z "${SOLVER:-}" ]; then
  SOLVER=$here/solvers/in-order.sh
  NAME=${NAME:-in-order}
  echo "$0: no SOLVER given: the stand-in $SOLVER answers" >&2
fi
solver=$SOLVER
case $solver in
  */*) [ -x "$solver" ] && solver=$(cd "$(dirname -- "$solver")" && pwd)/$(basename -- "$solver") ;;
  *) solver=$(command -v -- "$solver") ;;
esac
[ -x "$solver" ] || { echo "$0: SOLVER $SOLVER: no such program" >&2; exit 2; }
name=${NAME:-$(basename -- "$solver")}

work=$(mktemp -d "${TMPDIR:-/tmp}/gerador-study.XXXXXX") || exit 1
trap 'rm -rf -- "$work"' EXIT
cd "$work" || exit 1

# Files named as the study names them: n1000-s7.tsp, not a temporary path.
# The list gives the rows the batch's order, whichever file is done first.
batch=(gerador-batch -n "$counts" -s "$seeds" -f tsplib-upper --optimal
  --part "$part/$parts")
"${batch[@]}" --list > planned 2> /dev/null
"${batch[@]}" > /dev/null 2> batch.err
made=$?
# Status 3: some optimum left undecided, which only leaves its column empty.
if [ "$made" -ne 0 ] && [ "$made" -ne 3 ]; then
  cat batch.err >&2
  exit 1
fi
cat batch.err >&2

while IFS=$'\t' read -r _ _ instance optimal; do
  tour=${instance%.tsp}.$name.tour
  start=$EPOCHREALTIME
  # What the solver prints goes to standard error, apart from the rows.
  timeout --kill-after=10 "$timeout" "$solver" "$instance" "$tour" < /dev/null >&2
  solved=$?
  seconds=$(awk -v from="$start" -v to="$EPOCHREALTIME" 'BEGIN { printf "%.3f", to - from }')
  case $solved in
    0) status=ok ;;
    124 | 137) status=timeout ;;
    *) status="failed $solved" ;;
  esac
  checked=()
  [ "$status" = ok ] && checked+=("$tour")
  [ -f "$optimal" ] && checked+=("$optimal")
  # gerador-tour's status is 1 for an invalid tour: its row says so.
  gerador-tour --tsv --no-header -j 1 "$instance" "${checked[@]}" |
    awk -F '\t' -v OFS='\t' -v tour="$tour" -v optimal="$optimal" \
      -v status="$status" -v seconds="$seconds" '
      { row[$4] = $0; if ($4 == optimal && $5 == "yes") optimum = $6; any = $0 }
      END {
        if (any == "") exit 1
        if (tour in row) {
          split(row[tour], field, "\t")
        } else {
          # No tour to check: the instance, its bound and proof alone.
          split(any, field, "\t")
          field[4] = tour
          field[5] = field[6] = field[8] = field[9] = field[10] = field[12] = ""
        }
        if (status == "ok" && field[5] != "yes") status = "invalid"
        gap = (optimum != "" && field[6] != "") ? field[6] - optimum : ""
        line = field[1]
        for (k = 2; k <= 12; k++) line = line OFS field[k]
        print line, status, seconds, optimum, gap
      }' || echo "$0: $instance: gerador-tour gave no row" >&2
  rm -f -- "$instance" "$tour" "$optimal"
done < planned
