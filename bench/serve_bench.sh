#!/usr/bin/env bash
# The server under load from wrk: the 99th percentile of the season API and
# of a station's page at 10 and at 200 kept-alive connections, each run a
# few seconds, the server on 127.0.0.1 stopping by itself afterwards.
# Twice: closed-loop (each connection asks again as soon as it is
# answered: at saturation 200 connections queue), then paced at the same
# offered rate at 10 and at 200 connections, RATE requests a second (2000
# by default: below saturation), so that the figure shows what the
# connections cost rather than a queue (bench/serve_paced.lua).
#   bench/serve_bench.sh [path/to/heliotab] [seconds a run]
set -euo pipefail
bin=${1:-build/heliotab}
seconds=${2:-5}
command -v wrk > /dev/null || { echo "serve_bench: wrk is missing; install it (scripts/packages.txt)" >&2; exit 2; }
dir=$(mktemp -d)
trap 'kill "$pid" 2> /dev/null || true; rm -rf "$dir"' EXIT

# 20 dishes across the longitudes, each with its own zone offset.
{
    echo "dish,satellite,sat_lng,lat,lng,size,utc"
    for i in $(seq 0 19); do
        echo "dish $i,sat $i,$(( -150 + 15 * i )).5,$(( -50 + 5 * i )).5,$(( -140 + 14 * i )).5,3,$(( (-140 + 14 * i) / 15 ))"
    done
} > "$dir/station.csv"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$bin" serve --bind 127.0.0.1 --port "$port" --stations "$dir/station.csv" --exit-after $(( 8 * seconds + 60 )) \
    2> "$dir/log" &
pid=$!
for _ in $(seq 100); do grep -q "listening on" "$dir/log" && break; sleep 0.05; done
grep -q "listening on" "$dir/log" || { cat "$dir/log" >&2; exit 1; }

rate=${RATE:-2000}
paced=$(dirname "$0")/serve_paced.lua
season="/api/season?sat_lng=87&sat_name=SAT%2087W&location=Wilkes-Barre&lat=41.07&lng=76.2858&size=3&season=spring&year=2027&tz=America%2FNew_York"
# p99 PATH CONNECTIONS [PAUSE_MS]: wrk's 99th percentile in ms, after a
# second's warm-up; with a pause, each connection paced by it.
p99() {
    local pace=()
    [ -z "${3:-}" ] || pace=(-s "$paced")
    wrk -t 4 -c "$2" -d 1s "${pace[@]}" "http://127.0.0.1:$port$1" ${3:+-- "$3"} > /dev/null
    wrk -t 4 -c "$2" -d "${seconds}s" --latency "${pace[@]}" "http://127.0.0.1:$port$1" ${3:+-- "$3"} |
        tee "$dir/wrk" >&2
    awk '$1 == "99%" { v = $2; if (v ~ /us$/) { sub(/us$/, "", v); v /= 1000 }
                       else if (v ~ /ms$/) { sub(/ms$/, "", v) } else if (v ~ /s$/) { sub(/s$/, "", v); v *= 1000 }
                       print v }' "$dir/wrk"
}
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
for route in season page; do
    path=$season
    [ "$route" = page ] && path=/
    low=$(p99 "$path" 10)
    high=$(p99 "$path" 200)
    # The same rate from both: a pause of connections * 1000 / rate ms.
    paced_low=$(p99 "$path" 10 "$(awk -v r="$rate" 'BEGIN { print 10 * 1000 / r }')")
    paced_high=$(p99 "$path" 200 "$(awk -v r="$rate" 'BEGIN { print 200 * 1000 / r }')")
    awk -v r="$route" -v a="$low" -v b="$high" -v c="$paced_low" -v d="$paced_high" -v rate="$rate" \
        'BEGIN { printf "%s, closed-loop: p99 %.2f ms at 10 connections, %.2f ms at 200: %.1f times\n", r, a, b, b / a
                 printf "%s, paced at %d requests a second: p99 %.2f ms at 10 connections, %.2f ms at 200: %.1f times\n",
                        r, rate, c, d, d / c }'
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
