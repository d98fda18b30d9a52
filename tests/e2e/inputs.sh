#!/usr/bin/env bash
# The files the real program reads and writes: inputs it refuses before
# they exhaust memory (devices, endless standard input, folders, empty
# files), an -o that would overwrite an input, and a run stopped by a
# signal, which must leave no temporary file beside its output.
set -u
source "$(dirname "$0")/cli_lib.sh"
sats=$(dirname "$0")/../shell/data/geo_sats.tle
dish=(87W "" Wilkes-Barre 41.07 76.2858 3)
printf 'dish,satellite,sat_lng,lat,lng,size\nA,SAT 87W,87,41.07,76.2858,3\n' > "$work/station.csv"
mkdir "$work/folder"
: > "$work/empty.tle"

# refused STDIN MESSAGE CMD...: status 2, the message on standard error, and
# no exception's class name.
refused() {
    local in=$1 says=$2
    shift 2
    env -u TERM setsid "$bin" "$@" < "$in" > /dev/null 2> "$work/err"
    local rc=$?
    [ $rc = 2 ] || fail "$*: status $rc: $(cat "$work/err")"
    grep -qF -- "$says" "$work/err" || fail "$*: said: $(cat "$work/err")"
    ! grep -q "std::\|bad_alloc\|what()" "$work/err" || fail "$*: an exception's name: $(cat "$work/err")"
}
season=(--season spring --year 2027 --json)
refused /dev/null "--elements /dev/zero: cannot read the file: it is a device" --elements /dev/zero "${season[@]}" "${dish[@]}"
refused /dev/zero "--elements standard input: cannot read the file: it is a device" \
    --elements - "${season[@]}" "${dish[@]}"
refused /dev/null "it is a folder; give the path of the element file in it" \
    --elements "$work/folder" "${season[@]}" "${dish[@]}"
refused /dev/null "$work/empty.tle:1: the file is empty" --elements "$work/empty.tle" "${season[@]}" "${dish[@]}"
refused /dev/null "/dev/urandom: cannot read the station file: it is a device" \
    --schedule /dev/urandom --from 2027 --to 2027 --csv
refused /dev/zero "standard input: cannot read the station file: it is a device" \
    --schedule - --from 2027 --to 2027 --csv
refused "$work/station.csv" "standard input holds one file, not both" \
    --schedule - --elements - --from 2027 --to 2027 --csv

# Element files on standard input, as station files are.
env -u TERM setsid "$bin" --elements - "${season[@]}" 99001 "" Wilkes-Barre 41.07 76.2858 3 < "$sats" \
    > "$work/out.json" 2> /dev/null || fail "--elements -: status $?"
grep -q '"catalogue": 99001' "$work/out.json" || fail "--elements -: $(head -c 300 "$work/out.json")"

# An -o that is the element file by another path (a link) would lose it:
# refused before anything is written, by every door that writes a file.
cp "$sats" "$work/sats.tle"
ln -s "$work/sats.tle" "$work/link.tle"
printf 'dish,satellite,lat,lng,size,sat\nW,any,41.07,76.2858,1.2,99003\n' > "$work/moving.csv"
before=$(cat "$work/sats.tle")
while IFS='|' read -r what words; do
    # shellcheck disable=SC2086
    no_tty "$bin" --elements "$work/sats.tle" $words > /dev/null 2> "$work/err"
    rc=$?
    [ $rc = 2 ] && grep -q "is the element file itself" "$work/err" || fail "-o the element file, $what: status $rc: $(cat "$work/err")"
    [ "$(cat "$work/sats.tle")" = "$before" ] || fail "-o the element file, $what: it changed"
done <<EOF2
page|--season spring --year 2027 --pdf $work/link.tle 99001 S Wilkes-Barre 41.07 76.2858 3
listing|--from 2027-03-01 --to 2027-03-31 --csv -o $work/link.tle 99003 L Wilkes-Barre 41.07 76.2858 1.2
schedule|--schedule $work/moving.csv --from 2027 --to 2027 --csv -o $work/link.tle
EOF2

# A long schedule stopped by a signal leaves no temporary file beside its
# output, and ends by that signal (a shell's 128 + its number).
awk 'BEGIN { print "dish,satellite,sat_lng,lat,lng,size"
             for (i = 0; i < 400; ++i) printf "d%d,s,%d,%.2f,%.2f,3\n", i, 80 + i % 20, -50 + i % 100, 70 + i % 20 }' \
    > "$work/big.csv"
mkdir "$work/out"
set -m   # background runs keep SIGINT, as a job under job control does
for sig in TERM INT HUP; do
    "$bin" --schedule "$work/big.csv" --from 1950 --to 2050 --csv -o "$work/out/s.csv" < /dev/null 2> /dev/null &
    pid=$!
    for _ in $(seq 200); do
        compgen -G "$work/out/.heliotab-*" > /dev/null && break
        sleep 0.05
    done
    compgen -G "$work/out/.heliotab-*" > /dev/null || { kill -KILL $pid; fail "$sig: no temporary file seen"; }
    kill -$sig $pid
    wait $pid
    rc=$?
    [ $rc = $((128 + $(kill -l $sig))) ] || fail "$sig: status $rc"
    [ -z "$(ls -A "$work/out")" ] || fail "$sig: left $(ls -A "$work/out")"
done
echo "inputs: all passed"
