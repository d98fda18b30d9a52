#!/usr/bin/env bash
# A station's schedule as a Slurm job array: each task computes one piece
# (--part K/N) and writes its own file; a last job that depends on the
# array joins them into the file one run would have written.
#
#   sbatch deploy/slurm-schedule.sh     # the pieces; the first queues the merge
#
# Set STATION, ELEMENTS, FROM, TO and OUT below (or in the environment), and
# the array's size to the pieces wanted.
#SBATCH --job-name=heliotab-pieces
#SBATCH --array=1-16
#SBATCH --cpus-per-task=16
#SBATCH --mem=2G
#SBATCH --time=00:30:00
#SBATCH --output=pieces/slurm-%A_%a.out
set -euo pipefail
STATION=${STATION:-gateways.csv}
ELEMENTS=${ELEMENTS:-constellation.tle}
FROM=${FROM:-2027}
TO=${TO:-2027}
OUT=${OUT:-schedule.csv}
PIECES=${SLURM_ARRAY_TASK_COUNT:-16}
mkdir -p pieces

if [ -n "${SLURM_ARRAY_TASK_ID:-}" ]; then
    k=$SLURM_ARRAY_TASK_ID
    # The first task queues the merge, to run once every task has ended well.
    if [ "$k" = "${SLURM_ARRAY_TASK_MIN:-1}" ]; then
        sbatch --dependency="afterok:$SLURM_ARRAY_JOB_ID" --job-name=heliotab-merge --cpus-per-task=1 \
            --output=pieces/slurm-merge-%j.out --wrap "heliotab merge pieces/*.csv -o '$OUT'"
    fi
    exec heliotab --schedule "$STATION" --elements "$ELEMENTS" --from "$FROM" --to "$TO" --csv \
        --part "$k/$PIECES" --part-by satellite -o "pieces/$k.csv"
fi
echo "submit this script with sbatch: it runs as a job array" >&2
exit 2
