#!/usr/bin/env bash
# A station's schedule run in pieces (--part K/N, by satellite and by dish)
# and joined by heliotab merge: the same file as one run, as CSV, JSON and a
# calendar; merge's refusals; and a run stopped by Ctrl-C (SIGINT) or a
# kill (SIGTERM), which leaves no file behind, not even a temporary one.
set -u
source "$(dirname "$0")/cli_lib.sh"

# fleet N: N satellites with elements of 1 January 2027, in turn one
# near-geostationary (seasons), one of a medium orbit and four low
# (transits).
fleet() {
    awk -v n="$1" '
    function check(l,   s, i, c) {
        s = 0
        for (i = 1; i <= 68; ++i) {
            c = substr(l, i, 1)
            if (c ~ /[0-9]/) s += c + 0
            else if (c == "-") s += 1
        }
        return s % 10
    }
    BEGIN {
        srand(11)
        for (i = 0; i < n; ++i) {
            kind = i % 6
            if (kind == 0) { inc = 3 * rand(); mm = 1.0027; lo = 280 + 10 * i; name = "GEO" }
            else if (kind == 1) { inc = 55; mm = 2.0056; lo = 360 * rand(); name = "MEO" }
            else { inc = 40 + 58 * rand(); mm = 14.2 + 1.4 * rand(); lo = 360 * rand(); name = "LEO" }
            l1 = sprintf("1 %05dU 27001A   27001.50000000  .00000000  00000-0  00000-0 0  999", 20000 + i)
            l2 = sprintf("2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f  100", 20000 + i, inc, lo, 2000,
                         360 * rand(), 360 * rand(), mm)
            printf "%s %d\n%s%d\n%s%d\n", name, i, l1, check(l1), l2, check(l2)
        }
    }'
}
# Seven: two geostationary, one medium, four low; a satellite or more in
# each of seven pieces by satellite.
fleet 7 > "$work/fleet.tle"
# Two dishes on every satellite (wide beams, so that there is much to
# join), one on a longitude, one on a named satellite.
cat > "$work/station.csv" <<'EOF2'
dish,satellite,sat_lng,lat,lng,size,freq,sat,min_elevation
Gateway A,any,,41.07,76.2858,0.6,12,*,0
Gateway B,any,,39.74,104.99,0.45,12,*,10
Fixed,SAT 87W,87,40.0,80.0,1.2,12,,
Named,any,,41.07,76.2858,0.6,12,LEO 3,
EOF2
run() { no_tty "$bin" --schedule "$work/station.csv" --elements "$work/fleet.tle" --from 2027 --to 2027 "$@"; }
# A calendar's DTSTAMP is the instant of its run.
same() {
    if [ "$3" = ics ]; then
        diff <(grep -v '^DTSTAMP' "$1") <(grep -v '^DTSTAMP' "$2") > /dev/null
    else
        cmp -s "$1" "$2"
    fi
}

# check_format FMT: one run against its pieces joined, split every way the
# format is tested. Each piece's runs go side by side, as they would on
# machines of their own; the formats too, each with files of its own.
check_format() {
    local fmt=$1 by n k pieces pids bad
    run --$fmt -o "$work/whole.$fmt" 2> "$work/err.$fmt" || fail "$fmt: one run: status $?: $(cat "$work/err.$fmt")"
    [ "$(grep -c . "$work/whole.$fmt")" -gt 100 ] || fail "$fmt: one run: too few windows to test"
    for by in satellite dish; do
        for n in 1 2 7; do
            # Only the CSV is split both ways at every count.
            [ "$fmt" = csv ] || [ "$by" = satellite ] || [ "$n" = 7 ] || continue
            pieces=()
            pids=()
            for k in $(seq 1 $n); do
                run --$fmt --part "$k/$n" --part-by $by -o "$work/piece.$k.$fmt" 2> "$work/err.$k.$fmt" &
                pids+=($!)
                pieces+=("$work/piece.$k.$fmt")
            done
            bad=""
            for k in $(seq 1 $n); do
                wait "${pids[k - 1]}" || bad+=" $k/$n: status $?: $(cat "$work/err.$k.$fmt")"
            done
            [ -z "$bad" ] || fail "$fmt $by$bad"
            # The pieces given in any order.
            no_tty "$bin" merge $(printf '%s\n' "${pieces[@]}" | sort -r) -o "$work/merged.$fmt" 2> "$work/err.$fmt" \
                || fail "$fmt $by $n pieces: merge: status $?: $(cat "$work/err.$fmt")"
            same "$work/merged.$fmt" "$work/whole.$fmt" $fmt \
                || fail "$fmt $by, $n pieces merged differ from one run: $(diff "$work/merged.$fmt" "$work/whole.$fmt" | head -5)"
            rm -f "${pieces[@]}"
        done
    done
}
declare -A format_pid
for fmt in csv json ics; do
    check_format $fmt > "$work/log.$fmt" &
    format_pid[$fmt]=$!
done
# All of them ended before a failure is told, so that none writes into the
# scratch folder as it goes.
failed=0
for fmt in csv json ics; do
    wait "${format_pid[$fmt]}" || { cat "$work/log.$fmt"; failed=1; }
done
[ $failed = 0 ] || exit 1

# The merge's refusals: each says what was wrong, makes no file, status 2.
run --csv --part 1/2 -o "$work/a.csv" 2> /dev/null || fail "piece 1/2: status $?"
run --json --part 2/2 -o "$work/b.json" 2> /dev/null || fail "piece 2/2: status $?"
printf 'dish,satellite,date\nx,y,z\n' > "$work/short.csv"
tac "$work/a.csv" | sed '$d' | { echo "$(head -1 "$work/a.csv")"; cat; } > "$work/backwards.csv"
while IFS='|' read -r what args message; do
    rm -f "$work/out"
    # shellcheck disable=SC2086
    no_tty "$bin" merge $args -o "$work/out" 2> "$work/err"
    status=$?
    [ $status = 2 ] || fail "merge $what: status $status"
    grep -q "^heliotab merge: .*$message" "$work/err" || fail "merge $what: $(cat "$work/err")"
    [ ! -e "$work/out" ] || fail "merge $what: left an output file"
done <<EOF2
two formats|$work/a.csv $work/b.json|is written in another format
a missing piece|$work/a.csv $work/none.csv|cannot be read
not in order|$work/backwards.csv|is not in a schedule's order
no start column|$work/short.csv|has no start_utc column
no pieces||give the files the pieces
EOF2
no_tty "$bin" --schedule "$work/station.csv" --from 2027 --to 2027 --part 3/2 --csv 2> "$work/err"
[ $? = 2 ] && grep -q -- "--part: '3/2' is not a piece; give K/N" "$work/err" || fail "--part 3/2: $(cat "$work/err")"
no_tty "$bin" --schedule "$work/station.csv" --from 2027 --to 2027 --part-by dish --csv 2> "$work/err"
[ $? = 2 ] && grep -q -- "--part-by: .* give --part too" "$work/err" || fail "--part-by alone: $(cat "$work/err")"

# Stopped while it runs: no output file and no temporary one. A long run:
# a hundred dishes on a hundred and twenty satellites for ten years.
fleet 120 > "$work/big.tle"
awk 'BEGIN { print "dish,satellite,lat,lng,size,freq,sat"
             for (i = 0; i < 100; ++i) printf "D%03d,any,%.2f,%.2f,1.2,12,*\n", i, 25 + i % 25, 70 + i % 50 }' \
    > "$work/big.csv"
# With job control a job in the background keeps SIGINT as it is (a shell
# without it sets it to be ignored).
set -m
for sig in INT TERM; do
    mkdir -p "$work/out-$sig"
    env -u TERM "$bin" --schedule "$work/big.csv" --elements "$work/big.tle" --from 2027 --to 2036 --csv \
        -o "$work/out-$sig/schedule.csv" < /dev/null 2> "$work/err" &
    pid=$!
    # Until its temporary file is there.
    for _ in $(seq 1 200); do
        [ -n "$(ls -A "$work/out-$sig")" ] && break
        sleep 0.05
    done
    [ -n "$(ls -A "$work/out-$sig")" ] || fail "SIG$sig: the run made no temporary file"
    kill -$sig $pid
    wait $pid
    status=$?
    [ $status -gt 128 ] || fail "SIG$sig: the run ended with status $status, not by the signal"
    [ -z "$(ls -A "$work/out-$sig")" ] || fail "SIG$sig: left $(ls -A "$work/out-$sig")"
done
set +m
echo "pieces: ok"
