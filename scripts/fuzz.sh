#!/usr/bin/env bash
# Builds the fuzz target with clang and runs it.
#   scripts/fuzz.sh            a short fixed run over the committed corpus (the test command's)
#   scripts/fuzz.sh 600        ten minutes of new inputs; finds land in tests/fuzz/crash-*
#   scripts/fuzz.sh 600 8      the same in 8 processes at once
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
seconds=${1:-}
procs=${2:-1}
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DHELIOTAB_FUZZ=ON -DHELIOTAB_SANITIZE=ON \
    -DHELIOTAB_TESTS=OFF -DHELIOTAB_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_session
# The committed corpus is only read; new inputs go to a scratch copy.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/corpus"
cp "$top"/tests/fuzz/corpus/* "$scratch/corpus"/
export TMPDIR=$scratch   # the files the fuzzed captures write go there too
if [ -z "$seconds" ]; then
    "$top"/build-fuzz/fuzz_session -seed=1 -runs=5000 -max_len=512 -artifact_prefix="$top/tests/fuzz/" "$scratch/corpus"
else
    "$top"/build-fuzz/fuzz_session -max_total_time="$seconds" -max_len=512 -print_final_stats=1 -fork="$procs" \
        -artifact_prefix="$top/tests/fuzz/" "$scratch/corpus" "$top/tests/fuzz/corpus"
fi
