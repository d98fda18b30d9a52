#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs them: fuzz_session drives the
# whole program with keys and arguments, fuzz_station reads station files,
# fuzz_elements reads orbital element files (every format) and propagates them,
# fuzz_serve asks the server's routes arbitrary requests, fuzz_config reads
# server configuration files, fuzz_merge joins pieces of schedules.
#   scripts/fuzz.sh                  a short fixed run of each over its committed corpus (the test command's),
#                                    the targets side by side and the session's runs in four slices
#   scripts/fuzz.sh build            only builds the targets
#   scripts/fuzz.sh run              only the short fixed run, on targets built before (the test command builds them first)
#   scripts/fuzz.sh 600              ten minutes of new inputs for each; finds land in tests/fuzz/crash-*
#   scripts/fuzz.sh 600 8            the same in 8 processes at once
#   scripts/fuzz.sh 600 8 station    only one target: session, station, elements, serve, config or merge
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
seconds=${1:-}
procs=${2:-1}
only=${3:-}
if [ "$seconds" = run ]; then
    seconds=
else
    cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DHELIOTAB_FUZZ=ON -DHELIOTAB_SANITIZE=ON \
        -DHELIOTAB_TESTS=OFF -DHELIOTAB_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build-fuzz -j"${HELIOTAB_BUILD_JOBS:-$(nproc)}" --target fuzz_targets
    [ "$seconds" != build ] || exit 0
fi
# The committed corpora are only read; new inputs go to scratch copies.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch   # the files the fuzzed captures write go there too
export LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp:print_suppressions=0

# fuzz NAME CORPUS MAX_LEN RUNS [SEED]: one target, a fixed number of runs
# (from SEED, 1 unless given) or the given time.
fuzz() {
    local name=$1 corpus=$2 max_len=$3 runs=$4 seed=${5:-1}
    [ -z "$only" ] || [ "$only" = "$name" ] || return 0
    local dir=$scratch/$name-$seed
    mkdir "$dir"
    cp "$top/tests/fuzz/$corpus"/* "$dir"/
    if [ -z "$seconds" ]; then
        "$top/build-fuzz/fuzz_$name" -seed="$seed" -runs="$runs" -max_len="$max_len" -artifact_prefix="$top/tests/fuzz/" \
            "$dir"
    else
        "$top/build-fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
            -fork="$procs" -artifact_prefix="$top/tests/fuzz/" "$dir" "$top/tests/fuzz/$corpus"
    fi
}

if [ -n "$seconds" ]; then
    fuzz session corpus 512 0
    fuzz station station_corpus 2048 0
    fuzz elements elements_corpus 4096 0
    fuzz serve serve_corpus 1024 0
    fuzz config config_corpus 1024 0
    fuzz merge merge_corpus 4096 0
    exit 0
fi

# The fixed run: every target (the session in four slices) in the background, each into a log of its own,
# shown whole once it ends; the status is 1 if any of them failed.
declare -A run_of
start_run() {
    local label=$1
    shift
    fuzz "$@" >"$scratch/$label.log" 2>&1 &
    run_of[$!]=$label
}
start_run session-1 session corpus 512 1250 1
start_run session-2 session corpus 512 1250 2
start_run session-3 session corpus 512 1250 3
start_run session-4 session corpus 512 1250 4
start_run station station station_corpus 2048 5000
start_run elements elements elements_corpus 4096 5000
start_run serve serve serve_corpus 1024 1000
start_run config config config_corpus 1024 5000
start_run merge merge merge_corpus 4096 3000
failed=0
while [ ${#run_of[@]} -gt 0 ]; do
    status=0
    wait -n -p ended "${!run_of[@]}" || status=$?
    label=${run_of[$ended]}
    unset "run_of[$ended]"
    if [ "$status" = 0 ]; then
        echo "fuzz $label: $(grep -E '^Done [0-9]+ runs' "$scratch/$label.log" || echo ended)"
    else
        echo "== fuzz $label failed (status $status) =="
        cat "$scratch/$label.log"
        failed=1
    fi
done
exit "$failed"
