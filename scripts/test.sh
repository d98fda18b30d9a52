#!/usr/bin/env bash
# Builds Heliotab and runs every test: a short fuzzing run over the
# committed corpus, the whole suite in a normal build, and the whole suite
# once more under AddressSanitizer and UndefinedBehaviorSanitizer. The three
# builds come first, side by side; the three runs then go side by side,
# each into a log of its own that is shown whole once it ends. The status
# is 0 only when all three passed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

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
# finish: waits for every run started, showing each one's log as it ends;
# the labels of those that failed land in failed.
failed=()
finish() {
    local status ended label
    while [ ${#run_of[@]} -gt 0 ]; do
        status=0
        wait -n -p ended "${!run_of[@]}" || status=$?
        label=${run_of[$ended]}
        unset "run_of[$ended]"
        echo "== $label =="
        cat "$logs/$label"
        [ "$status" = 0 ] || failed+=("$label (status $status)")
    done
}
fail_if_any() {
    [ ${#failed[@]} -eq 0 ] && return 0
    printf 'FAILED: %s\n' "${failed[@]}"
    exit 1
}

# The three builds side by side: with the builds up to date each is a
# second of make's checks, which need not wait for one another. Each has
# half the cores, so that a build from scratch does not run three times as
# many compilers as there are cores.
export HELIOTAB_BUILD_JOBS=$(( jobs / 2 + 1 ))
build() {
    cmake -S . -B "$1" "${@:2}" >/dev/null && cmake --build "$1" -j"$HELIOTAB_BUILD_JOBS"
}
start "building the normal build" build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
start "building the sanitized build" build build-san -DCMAKE_BUILD_TYPE=Debug -DHELIOTAB_SANITIZE=ON -DHELIOTAB_BENCH=OFF
start "building the fuzz targets" bash scripts/fuzz.sh build
finish
fail_if_any

# The two ctest runs share the machine: two thirds of its cores each. Many
# tests spend much of their time waiting (for a browser, a server's timer,
# a terminal's screen), so a slot each core would leave cores idle; twice
# as many processes as cores would starve the tests that time a server's
# answers.
share=$(( jobs > 3 ? (2 * jobs + 2) / 3 : 2 ))

# Each ctest run has a scratch folder of its own for the files its tests
# write (TMPDIR, and TEST_TMPDIR for GoogleTest's TempDir()): a test of the
# normal build and the same test of the sanitized build must never write
# the same file at once. The fuzz replay makes its own.
mkdir "$logs/tmp-build" "$logs/tmp-san"
start "fuzzing: a fixed number of inputs from the committed corpus" bash scripts/fuzz.sh run
start "the normal build's tests" env TMPDIR="$logs/tmp-build" TEST_TMPDIR="$logs/tmp-build" \
    ctest --test-dir build --output-on-failure -j"$share"
start "the tests under AddressSanitizer and UndefinedBehaviorSanitizer" \
    env TMPDIR="$logs/tmp-san" TEST_TMPDIR="$logs/tmp-san" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS=suppressions="$PWD"/scripts/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-san --output-on-failure -j"$share"
finish
fail_if_any
echo "== all passed =="
