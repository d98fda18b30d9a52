#!/usr/bin/env bash
# Builds Heliotab and runs every test: a short fuzzing run over the
# committed corpus, the whole suite in a normal build, and the whole suite
# once more under AddressSanitizer and UndefinedBehaviorSanitizer. The three
# builds come first, one after the other; the three runs then go side by
# side, each into a log of its own that is shown whole once it ends. The
# status is 0 only when all three passed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

echo "== building: the normal build, the sanitized build, the fuzz targets =="
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DHELIOTAB_SANITIZE=ON -DHELIOTAB_BENCH=OFF >/dev/null
cmake --build build-san -j"$jobs"
bash scripts/fuzz.sh build

# The two ctest runs share the machine: half its cores each, so that the
# tests that time a server's answers are not starved by twice as many
# processes as there are cores.
half=$(( jobs > 3 ? (jobs + 1) / 2 : 2 ))

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
declare -A run_of
# start LABEL CMD...: runs CMD in the background, its output into its log.
start() {
    local label=$1
    shift
    "$@" >"$logs/$label" 2>&1 &
    run_of[$!]=$label
}
start "fuzzing: a fixed number of inputs from the committed corpus" bash scripts/fuzz.sh
start "the normal build's tests" ctest --test-dir build --output-on-failure -j"$half"
start "the tests under AddressSanitizer and UndefinedBehaviorSanitizer" \
    env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS=suppressions="$PWD"/scripts/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-san --output-on-failure -j"$half"

failed=()
while [ ${#run_of[@]} -gt 0 ]; do
    status=0
    wait -n -p ended "${!run_of[@]}" || status=$?
    label=${run_of[$ended]}
    unset "run_of[$ended]"
    echo "== $label =="
    cat "$logs/$label"
    [ "$status" = 0 ] || failed+=("$label (status $status)")
done
if [ ${#failed[@]} -gt 0 ]; then
    printf 'FAILED: %s\n' "${failed[@]}"
    exit 1
fi
echo "== all passed =="
