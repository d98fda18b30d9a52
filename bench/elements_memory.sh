#!/usr/bin/env bash
# The peak resident memory and wall time of finding one satellite in a big
# element file, against the file's size:
#   bench/elements_memory.sh [path/to/heliotab] [SETS]   (default 1400000, some 200 MiB)
# The files are made up: SETS two-line sets with name lines, each a
# geostationary satellite of 1 March 2027 with its own name ("SAT n") and
# catalogue numbers that repeat every 100000 sets (as histories do), and
# the same satellites, a fifth as many, as OMM JSON (an array of objects as
# CelesTrak writes them, some 110 MiB). The run is a season's JSON report of
# the satellite named "SAT 7", found by name, and the same with the number
# of the last set, which the file holds many times (its history: every set
# of it is kept). Sizes in MiB.
set -euo pipefail
bin=${1:-build/heliotab}
sets=${2:-1400000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$sets" "$work" <<'PY'
import sys
sets, work = int(sys.argv[1]), sys.argv[2]
def check(l):
    return sum(int(c) if c.isdigit() else c == "-" for c in l[:68]) % 10
l1 = "1 {:05d}U 27001A   27060.25000000  .00000000  00000-0  00000-0 0  999"
l2 = "2 {:05d}   0.0500  80.0000 0002000 270.0000 171.5753  1.00271000   10"
with open(work + "/big.tle", "w") as out:
    for i in range(sets):
        a, b = l1.format(i % 100000), l2.format(i % 100000)
        out.write("SAT %d\n%s%d\n%s%d\n" % (i, a, check(a), b, check(b)))
obj = ('{"OBJECT_NAME": "SAT %d", "OBJECT_ID": "2027-001A", "EPOCH": "2027-03-01T06:00:00.000000", '
       '"MEAN_MOTION": 1.00271, "ECCENTRICITY": 0.0002, "INCLINATION": 0.05, "RA_OF_ASC_NODE": 80, '
       '"ARG_OF_PERICENTER": 270, "MEAN_ANOMALY": 171.5753, "EPHEMERIS_TYPE": 0, "CLASSIFICATION_TYPE": "U", '
       '"NORAD_CAT_ID": %d, "ELEMENT_SET_NO": 999, "REV_AT_EPOCH": 10, "BSTAR": 0, "MEAN_MOTION_DOT": 0, '
       '"MEAN_MOTION_DDOT": 0}')
with open(work + "/big.json", "w") as out:
    out.write("[\n" + ",\n".join(obj % (i, i % 100000) for i in range(sets // 5)) + "\n]\n")
PY

run() {
    local what=$1 file=$work/$2 count=$3 key=$4
    /usr/bin/time -v "$bin" --elements "$file" --season spring --year 2027 --json "$key" \
        "" Wilkes-Barre 41.07 76.2858 3 > /dev/null 2> "$work/time" < /dev/null || true
    local rss wall
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time")
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time")
    printf '%s: file %d MiB, %d sets; peak resident %d MiB, wall %s\n' "$what" \
        "$(( $(stat -c %s "$file") / 1048576 ))" "$count" "$(( rss / 1024 ))" "$wall"
}

json_sets=$(( sets / 5 ))
run "TLE, one satellite by name" big.tle "$sets" "SAT 7"
run "TLE, a number of many sets" big.tle "$sets" "$(( (sets - 1) % 100000 ))"
run "OMM JSON, one satellite by name" big.json "$json_sets" "SAT 7"
run "OMM JSON, a number of many sets" big.json "$json_sets" "$(( (json_sets - 1) % 100000 ))"
