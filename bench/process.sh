#!/usr/bin/env bash
# Times one whole `heliotab --print` process, start to exit: with hyperfine
# when it is installed, else as the mean of a loop of runs.
#   bench/process.sh [path/to/heliotab] [runs]
set -euo pipefail
bin=${1:-build/heliotab}
runs=${2:-500}
args=(--utc 5 --season spring --year 1992 --print 87 "SAT 87W" "Wilkes-Barre" 41.07 76.2858 3)
"$bin" "${args[@]}" > /dev/null
if command -v hyperfine > /dev/null; then
    exec hyperfine -N --warmup 20 --runs "$runs" "$(printf '%q ' "$bin" "${args[@]}")"
fi
start=$(date +%s%N)
for _ in $(seq "$runs"); do "$bin" "${args[@]}" > /dev/null; done
end=$(date +%s%N)
echo "heliotab --print: $(( (end - start) / runs / 1000 )) µs a process (mean of $runs)"
