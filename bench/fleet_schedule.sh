#!/usr/bin/env bash
# The wall time and peak resident memory of a whole station schedule of one
# dish with sat = * over a year of an element file of many satellites:
#   bench/fleet_schedule.sh [path/to/heliotab] [COUNT...]   (default 100 1000)
# The file is made up: of every ten satellites one near-geostationary
# (inclined up to 5 degrees, predicted a season at a time), one of a
# medium orbit (12 hours, 55 degrees) and eight low ones (14.2 to 15.6
# revolutions a day, 40 to 98 degrees), all with elements of 1 January
# 2027. Set CPUS (e.g. CPUS=0-5) to run on those cores, and DISHES (e.g.
# DISHES=100) for that many dishes on sat = * strewn over North America
# (25 to 50 degrees north, 70 to 125 west) instead of the one.
# It prints the wall time, the CPU time (user and system: on a shared
# machine the wall time depends on the others' load, the CPU time less)
# and the peak resident memory.
set -euo pipefail
bin=${1:-build/heliotab}
shift || true
counts=("${@:-100}")
[ $# -gt 0 ] || counts=(100 1000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/fleet_files.sh
. "$(dirname "$0")/fleet_files.sh"

if [ -n "${DISHES:-}" ]; then
    gateways "$DISHES" > "$work/station.csv"
else
    printf 'dish,satellite,lat,lng,size,freq,sat\nWilkes-Barre,any,41.07,76.2858,1.2,12,*\n' > "$work/station.csv"
fi
for n in "${counts[@]}"; do
    fleet "$n" > "$work/fleet.tle"
    pin=()
    [ -z "${CPUS:-}" ] || pin=(taskset -c "$CPUS")
    /usr/bin/time -v "${pin[@]}" "$bin" --schedule "$work/station.csv" --elements "$work/fleet.tle" \
        --from 2027 --to 2027 --csv -o "$work/out.csv" 2> "$work/time" < /dev/null
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time")
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time")
    cpu=$(awk -F': ' '/User time/ {u = $2} /System time/ {s = $2} END {printf "%.1f", u + s}' "$work/time")
    printf '%d dishes x %d satellites, 2027: %d windows; peak resident %d MB, wall %s, CPU %s s\n' \
        "$(( $(wc -l < "$work/station.csv") - 1 ))" "$n" "$(( $(wc -l < "$work/out.csv") - 1 ))" \
        "$(( rss / 1024 ))" "$wall" "$cpu"
done
