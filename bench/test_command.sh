#!/usr/bin/env bash
# Times the whole test command with its builds up to date: one run of
# scripts/test.sh to bring the builds up to date (not timed), then `runs`
# timed runs, each with the machine's load average before it, since the
# figure depends on what else the machine is doing.
#   bench/test_command.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
bash scripts/test.sh > /dev/null
for i in $(seq "$runs"); do
    load=$(cut -d' ' -f1 /proc/loadavg)
    start=$(date +%s%N)
    status=0
    bash scripts/test.sh > /dev/null 2>&1 || status=$?
    end=$(date +%s%N)
    echo "run $i: $(( (end - start) / 1000000 )) ms, status $status, load average before $load"
done
