#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs them: fuzz_session drives the
# whole program with keys and arguments, fuzz_station reads station files,
# fuzz_elements reads orbital element files (every format) and propagates them,
# fuzz_serve asks the server's routes arbitrary requests, fuzz_config reads
# server configuration files.
#   scripts/fuzz.sh                  a short fixed run of each over its committed corpus (the test command's)
#   scripts/fuzz.sh 600              ten minutes of new inputs for each; finds land in tests/fuzz/crash-*
#   scripts/fuzz.sh 600 8            the same in 8 processes at once
#   scripts/fuzz.sh 600 8 station    only one target: session, station, elements, serve or config
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
seconds=${1:-}
procs=${2:-1}
only=${3:-}
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DHELIOTAB_FUZZ=ON -DHELIOTAB_SANITIZE=ON \
    -DHELIOTAB_TESTS=OFF -DHELIOTAB_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_session fuzz_station fuzz_elements fuzz_serve fuzz_config
# The committed corpora are only read; new inputs go to scratch copies.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch   # the files the fuzzed captures write go there too
export LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp:print_suppressions=0

# fuzz NAME CORPUS MAX_LEN RUNS: one target, a fixed number of runs or the given time.
fuzz() {
    local name=$1 corpus=$2 max_len=$3 runs=$4
    [ -z "$only" ] || [ "$only" = "$name" ] || return 0
    mkdir "$scratch/$name"
    cp "$top/tests/fuzz/$corpus"/* "$scratch/$name"/
    if [ -z "$seconds" ]; then
        "$top/build-fuzz/fuzz_$name" -seed=1 -runs="$runs" -max_len="$max_len" -artifact_prefix="$top/tests/fuzz/" \
            "$scratch/$name"
    else
        "$top/build-fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
            -fork="$procs" -artifact_prefix="$top/tests/fuzz/" "$scratch/$name" "$top/tests/fuzz/$corpus"
    fi
}
fuzz session corpus 512 5000
fuzz station station_corpus 2048 5000
fuzz elements elements_corpus 4096 5000
fuzz serve serve_corpus 1024 1000
fuzz config config_corpus 1024 5000
