#!/bin/bash
#SBATCH --job-name=gerador-study
#SBATCH --output=gerador-study-%A-%a.tsv
# A study as a Slurm job array, numbered from 1: task I of P makes part I of
# the batch on its node, solves it, checks each tour and removes the files.
# Each task's header and rows land in gerador-study-JOB-I.tsv;
# python3 -m gerador.report reads them all at once.
#
#   SOLVER=/path/to/solver COUNTS=1000,2000 SEEDS=random:500@5eed \
#     sbatch --array=1-8 examples/slurm-array.sh
#
# SOLVER, COUNTS, SEEDS, TIMEOUT, NAME and GERADOR_BIN are study-part.sh's;
# sbatch passes them on. Submit it from the project's folder, or give
# STUDY_PART the path of study-part.sh.
set -euo pipefail

part_script=${STUDY_PART:-$SLURM_SUBMIT_DIR/examples/study-part.sh}
bash "$part_script" --header
bash "$part_script" "$SLURM_ARRAY_TASK_ID" "$SLURM_ARRAY_TASK_COUNT"
