#!/usr/bin/env bash
# Times one whole heliotab process, start to exit: with hyperfine when it
# is installed, else as the mean of a loop of runs. KIND is the run timed:
# print (the default), json, pdf (a page into a scratch file), or serve:
# from the start of `heliotab serve` to its first accepted connection on
# 127.0.0.1, the server then stopped.
#   bench/process.sh [path/to/heliotab] [runs] [print|json|pdf|serve]
set -euo pipefail
bin=${1:-build/heliotab}
runs=${2:-500}
kind=${3:-print}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dish=(87 "SAT 87W" "Wilkes-Barre" 41.07 76.2858 3)
case $kind in
    print | json) args=(--utc 5 --season spring --year 1992 "--$kind" "${dish[@]}") ;;
    pdf) args=(--utc 5 --season spring --year 1992 --pdf "$scratch/page.pdf" "${dish[@]}") ;;
    serve)
        port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
        total=0
        for _ in $(seq "$runs"); do
            start=$(date +%s%N)
            "$bin" serve --bind 127.0.0.1 --port "$port" --exit-after 30 2>/dev/null &
            pid=$!
            until : 2>/dev/null 3<>"/dev/tcp/127.0.0.1/$port"; do
                kill -0 "$pid" 2>/dev/null || { echo "heliotab serve ended before it listened" >&2; exit 1; }
            done
            end=$(date +%s%N)
            total=$((total + end - start))
            kill -TERM "$pid"
            wait "$pid" || true
        done
        echo "heliotab serve, start to its first connection: $((total / runs / 1000)) µs (mean of $runs)"
        exit 0
        ;;
    *) echo "bench/process.sh: $kind: give print, json, pdf or serve" >&2; exit 2 ;;
esac
"$bin" "${args[@]}" > /dev/null
if command -v hyperfine > /dev/null; then
    exec hyperfine -N --warmup 20 --runs "$runs" "$(printf '%q ' "$bin" "${args[@]}")"
fi
start=$(date +%s%N)
for _ in $(seq "$runs"); do "$bin" "${args[@]}" > /dev/null; done
end=$(date +%s%N)
echo "heliotab --$kind: $(( (end - start) / runs / 1000 )) µs a process (mean of $runs)"
