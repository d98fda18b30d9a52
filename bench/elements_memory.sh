#!/usr/bin/env bash
# The peak resident memory and wall time of finding one satellite in a big
# element file, against the file's size:
#   bench/elements_memory.sh [path/to/heliotab] [SETS]   (default 1400000, some 200 MB)
# The file is made up: SETS two-line sets with name lines, each a
# geostationary satellite of 1 March 2027 with its own name ("SAT n") and
# catalogue numbers that repeat every 100000 sets (as histories do). The
# run is a season's JSON report of the satellite named "SAT 7", found by
# name, and the same with the number of the last set, which the file
# holds many times (refused as ambiguous: every set is looked at).
set -euo pipefail
bin=${1:-build/heliotab}
sets=${2:-1400000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$sets" > "$work/big.tle" <<'PY'
import sys
def check(l):
    return sum(int(c) if c.isdigit() else c == "-" for c in l[:68]) % 10
l1 = "1 {:05d}U 27001A   27060.25000000  .00000000  00000-0  00000-0 0  999"
l2 = "2 {:05d}   0.0500  80.0000 0002000 270.0000 171.5753  1.00271000   10"
out = sys.stdout
for i in range(int(sys.argv[1])):
    n = i % 100000
    a, b = l1.format(n), l2.format(n)
    out.write("SAT %d\n%s%d\n%s%d\n" % (i, a, check(a), b, check(b)))
PY

run() {
    local what=$1
    shift
    /usr/bin/time -v "$bin" --elements "$work/big.tle" --season spring --year 2027 --json "$@" \
        "" Wilkes-Barre 41.07 76.2858 3 > /dev/null 2> "$work/time" < /dev/null || true
    local rss wall
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time")
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time")
    printf '%s: file %d MB, %d sets; peak resident %d MB, wall %s\n' "$what" \
        "$(( $(stat -c %s "$work/big.tle") / 1000000 ))" "$sets" "$(( rss / 1024 ))" "$wall"
}

run "one satellite by name" "SAT 7"
run "an ambiguous number" "$(( (sets - 1) % 100000 ))"
