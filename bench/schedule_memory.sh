#!/usr/bin/env bash
# The peak resident memory and the wall time of whole station schedules,
# a small one and a large one, written as JSON to a file:
#   small: 10 dishes over 2 years (40 dish-seasons)
#   large: 1000 dishes over 1950 to 2050 (202,000 dish-seasons)
#   bench/schedule_memory.sh [path/to/heliotab] [small|large|both]
# The dishes are spread over the globe as in schedule_bench: 60 S to 65 N,
# both sides of Greenwich, satellites within 50 degrees of their longitude,
# 0.6 to 9 m, C and Ku band. Set CPUS (e.g. CPUS=0-5) to run on those cores.
set -euo pipefail
bin=${1:-build/heliotab}
which=${2:-both}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

station() {
    awk -v n="$1" 'BEGIN {
        print "dish,satellite,sat_lng,lat,lng,size,freq,utc,height"
        for (i = 0; i < n; ++i) {
            lat = -60 + 125 * ((i * 37) % 100) / 99 + 0.01
            lng = -179 + 358 * ((i * 61) % 100) / 99 + 0.01 + (int(i / 100) % 10) * 0.1
            sat = lng + (((i * 13) % 11) - 5) * 10 + 0.5
            if (sat > 180) sat -= 360
            if (sat < -180) sat += 360
            size = 0.6 + 8.4 * ((i * 7) % 10) / 9
            freq = i % 2 == 0 ? 3.95 : 11.95
            printf "dish %d,sat %d,%.6f,%.6f,%.6f,%.6f,%.2f,%d,100\n", i, i % 17, sat, lat, lng, size, freq, int(lng / 15)
        }
    }'
}

run() {
    local name=$1 dishes=$2 from=$3 to=$4
    station "$dishes" > "$work/station.csv"
    local pin=()
    [ -z "${CPUS:-}" ] || pin=(taskset -c "$CPUS")
    /usr/bin/time -v "${pin[@]}" "$bin" --schedule "$work/station.csv" --from "$from" --to "$to" --json \
        -o "$work/out.json" 2> "$work/time" < /dev/null
    local rss wall windows
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time")
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time")
    windows=$(grep -c '"dish":' "$work/out.json" || true)
    printf '%s: %d dishes, %d to %d: %d windows, %s MB of JSON; peak resident %d MB, wall %s\n' "$name" \
        "$dishes" "$from" "$to" "$windows" "$(( $(stat -c %s "$work/out.json") / 1000000 ))" \
        "$(( rss / 1024 ))" "$wall"
    rm -f "$work/out.json"
}

[ "$which" = large ] || run small 10 2027 2028
[ "$which" = small ] || run large 1000 1950 2050
