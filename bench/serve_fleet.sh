#!/usr/bin/env bash
# The server on a gateway station: DISHES dishes on sat = * of an element
# file of SATS satellites (the fleet benchmark's made-up files), its default
# years (this year and the next) made from its start. Measures, on
# 127.0.0.1, the server stopping by itself afterwards:
#  - a dish's windows asked at once, while the station's are being made;
#  - the station's windows asked at once: within the time limit, or 503
#    with how far they are;
#  - when the station's windows are made (the log says so), and the
#    server's CPU time by then;
#  - once the station's windows and calendar are written (the log says so),
#    the station's windows, page and calendar, and a dish's windows and
#    calendar, each asked 3 times, and the server's peak memory.
#   bench/serve_fleet.sh [path/to/heliotab] [DISHES] [SATS]   (default 100 1000)
set -euo pipefail
bin=${1:-build/heliotab}
dishes=${2:-100}
sats=${3:-1000}
dir=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2> /dev/null || true; rm -rf "$dir"' EXIT
# shellcheck source=bench/fleet_files.sh
. "$(dirname "$0")/fleet_files.sh"
fleet "$sats" > "$dir/fleet.tle"
gateways "$dishes" > "$dir/station.csv"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
start=$(date +%s.%N)
"$bin" serve --bind 127.0.0.1 --port "$port" --stations "$dir/station.csv" --elements "$dir/fleet.tle" \
    --exit-after 900 2> "$dir/log" &
pid=$!
for _ in $(seq 200); do grep -q "listening on" "$dir/log" && break; sleep 0.05; done
grep -q "listening on" "$dir/log" || { cat "$dir/log" >&2; exit 1; }

cpu_s() { awk -v t="$(getconf CLK_TCK)" '{ sub(/.*\) /, ""); split($0, f, " "); printf "%.1f", (f[12] + f[13]) / t }' \
    "/proc/$pid/stat"; }
# ask PATH: "STATUS SECONDS", the body in $dir/body and the head in $dir/head.
ask() { curl -s -o "$dir/body" -D "$dir/head" -w '%{http_code} %{time_total}' "http://127.0.0.1:$port$1"; }

dish=$(awk -F, 'NR == 2 + int(n / 2) { print $1 }' n="$dishes" "$dir/station.csv")
read -r status took <<< "$(ask "/api/windows?dish=$dish")"
echo "a dish's windows ($dish) while the station's are made: status $status in $took s"
read -r status took <<< "$(ask /api/windows)"
echo "the station's windows at once: status $status in $took s"
if [ "$status" = 503 ]; then
    echo "  Retry-After: $(awk -F': ' 'tolower($1) == "retry-after" { print $2 }' "$dir/head" | tr -d '\r')"
    echo "  $(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["error"])' "$dir/body")"
fi
for _ in $(seq 9000); do grep -q "are made:" "$dir/log" && break; sleep 0.1; done
made=$(date +%s.%N)
grep -q "are made:" "$dir/log" || { cat "$dir/log" >&2; exit 1; }
echo "$(grep -o 'the windows of.*' "$dir/log" | head -1)"
awk -v a="$start" -v b="$made" -v c="$(cpu_s)" \
    'BEGIN { printf "made %.1f s after the start; the server'"'"'s CPU by then %s s\n", b - a, c }'
# Then the station's answers are written, to keep.
for _ in $(seq 9000); do grep -q "are written" "$dir/log" && break; sleep 0.1; done
echo "$(grep -o "the station's windows and calendar are written.*" "$dir/log" | head -1)"
for path in /api/windows / /calendar.ics "/api/windows?dish=$dish" "/calendar/$dish.ics"; do
    times=()
    for _ in 1 2 3; do
        read -r status took <<< "$(ask "$path")"
        [ "$status" = 200 ] || { echo "$path: status $status" >&2; exit 1; }
        times+=("$took")
    done
    echo "$path, made: ${times[*]} s ($(wc -c < "$dir/body") bytes)"
done
echo "the server's peak resident memory: $(awk '/VmHWM/ { printf "%d MB", $2 / 1024 }' "/proc/$pid/status")"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
