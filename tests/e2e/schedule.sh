#!/usr/bin/env bash
# The station schedule of the real program: --schedule FILE as CSV against
# the single-dish reports of the same dishes, the station file on standard
# input, the calendar read back by an
# iCalendar parser, the refused station files and command lines, and the
# -o file that an error never leaves behind.
set -u
source "$(dirname "$0")/cli_lib.sh"
need_icalendar

# Four dishes: a quoted name that holds a comma, a latitude in degrees,
# minutes and seconds, two zones and a fixed clock, a blank line; and a
# fifth whose satellite is below its horizon.
station=$work/station.csv
cat > "$station" <<'EOF'
dish,satellite,sat_lng,lat,lng,size,zone,utc,freq,height
"Wilkes-Barre, north",SAT 87W,87,41.07,76.2858,3,America/New_York,,,
Berlin DMS,Astra 19E,-19.2,523112,-13.405,1.2,Europe/Berlin,,11.7,

Denver,G-19,101,39.74,104.99,1.8,,7,12,1600
Frankfurt,Eutelsat 9B,-9,50.11,-8.68,2.4,Europe/Berlin,,,
Tokyo,SAT 87W,87,35.68,-139.69,3,,-9,,
EOF
# The single-dish arguments of each dish, as typed in the file.
cat > "$work/dishes" <<'EOF'
Wilkes-Barre, north|--tz America/New_York|87|41.07|76.2858|3
Berlin DMS|--tz Europe/Berlin --freq 11.7|-19.2|523112|-13.405|1.2
Denver|--utc 7 --freq 12 --height 1600|101|39.74|104.99|1.8
Frankfurt|--tz Europe/Berlin|-9|50.11|-8.68|2.4
EOF
from=2026 to=2027

for model in precise classic; do
    no_tty "$bin" --schedule "$station" --from $from --to $to --model $model --csv > "$work/$model.csv" \
        2> "$work/err" || fail "$model schedule: status $?: $(cat "$work/err")"
    # The one warning: the dish below its horizon, named by the file and its line.
    [ "$(wc -l < "$work/err")" = 1 ] || fail "$model: standard error: $(cat "$work/err")"
    grep -q "^heliotab: warning: $station: line 7: dish Tokyo: satellite SAT 87W is below the horizon" "$work/err" \
        || fail "$model warning: $(cat "$work/err")"
    # The single-dish reports side by side, each one's status told after.
    mkdir -p "$work/single-$model"
    singles=()
    while IFS='|' read -r dish opts lng lat alng size; do
        for year in $(seq $from $to); do
            for season in spring fall; do
                # shellcheck disable=SC2086
                no_tty "$bin" --model $model $opts --season $season --year "$year" --csv -- \
                    "$lng" S L "$lat" "$alng" "$size" > "$work/single-$model/$dish.$year.$season.csv" &
                singles+=("$!|$dish $year $season")
            done
        done
    done < "$work/dishes"
    bad=""
    for single in "${singles[@]}"; do
        wait "${single%%|*}" || bad+=" ${single#*|} (status $?)"
    done
    [ -z "$bad" ] || fail "$model single-dish:$bad"
    "$py" - "$work/$model.csv" "$work/single-$model" $model <<'PY' || fail "$model: the schedule differs from the single-dish reports"
import csv, glob, os, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="")))
assert rows, "no windows"
assert [r["start_utc"] for r in rows] == sorted(r["start_utc"] for r in rows), "not in the order they begin"
assert {r["dish"] for r in rows} == {"Wilkes-Barre, north", "Berlin DMS", "Denver", "Frankfurt"}
cols = ["date", "start", "peak", "end", "duration_seconds", "utc_offset", "start_utc", "peak_utc", "end_utc",
        "least_separation_deg", "peak_degradation_db"]
want = []
for path in sorted(glob.glob(os.path.join(sys.argv[2], "*.csv"))):
    dish = os.path.basename(path).split(".")[0]
    for r in csv.DictReader(open(path, newline="")):
        if r["start"]:
            want.append((dish,) + tuple(r[c] for c in cols))
got = [(r["dish"],) + tuple(r[c] for c in cols) for r in rows]
missing, extra = sorted(set(want) - set(got)), sorted(set(got) - set(want))
assert not missing and len(set(got)) == len(got), (missing[:3], extra[:3])
if sys.argv[3] == "precise":
    assert not extra, extra[:3]
else:
    # The classic reports show eleven days; the schedule goes on beyond
    # them, day after day, while there is a window.
    from datetime import date, timedelta
    days = {(g[0], date.fromisoformat(g[1])) for g in got}
    for e in extra:
        d = date.fromisoformat(e[1])
        assert (e[0], d - timedelta(days=1)) in days or (e[0], d + timedelta(days=1)) in days, e
    assert extra, "no classic window beyond the eleven days"
# Both clocks of New York and of Berlin are in the years.
offsets = {(r["dish"], r["utc_offset"]) for r in rows}
for o in [("Wilkes-Barre, north", "-05:00"), ("Wilkes-Barre, north", "-04:00"), ("Berlin DMS", "+01:00"),
          ("Berlin DMS", "+02:00"), ("Denver", "-07:00")]:
    assert o in offsets, (o, offsets)
PY
done
grep -q '^"Wilkes-Barre, north",SAT 87W,' "$work/precise.csv" || fail "the name with a comma is not quoted"

# The calendar: one event a window, widened by the pad, with stable UIDs.
run_ics() { no_tty "$bin" --schedule "$station" --from $from --to $to --ics "$@" 2> /dev/null; }
run_ics --pad 3 --alarm 15 -o "$work/a.ics" || fail "--ics: status $?"
# The next run in a later second of the clock, so that UIDs made from the
# time of a run would differ.
first=$EPOCHSECONDS
while [ "$EPOCHSECONDS" = "$first" ]; do sleep 0.02; done
run_ics --pad 3 --alarm 15 > "$work/b.ics" || fail "--ics to standard output: status $?"
run_ics > "$work/plain.ics" || fail "--ics without a pad: status $?"
"$py" - "$work/precise.csv" "$work/a.ics" "$work/b.ics" "$work/plain.ics" <<'PY' || fail "the calendar"
import csv, sys
from datetime import datetime, timedelta, timezone
import icalendar
rows = list(csv.DictReader(open(sys.argv[1], newline="")))

def events(path):
    raw = open(path, "rb").read()
    lines = raw.split(b"\r\n")
    assert lines[-1] == b"", "the last line has no CRLF"
    for l in lines[:-1]:
        assert b"\r" not in l and b"\n" not in l, ("a line not ended in CRLF", l)
        assert len(l) <= 75, ("a line over 75 octets", l)
    cal = icalendar.Calendar.from_ical(raw)
    return [c for c in cal.walk() if c.name == "VEVENT"]

def utc(text):
    return datetime.strptime(text, "%Y-%m-%dT%H:%M:%S.%fZ").replace(tzinfo=timezone.utc)

def near(a, b, what):
    assert abs((a - b).total_seconds()) <= 1.0, (what, a, b)

for path, pad in [(sys.argv[2], 3), (sys.argv[4], 0)]:
    ev = events(path)
    assert len(ev) == len(rows), (path, len(ev), len(rows))
    for e, r in zip(ev, rows):
        widen = timedelta(minutes=pad)
        near(e.decoded("dtstart"), utc(r["start_utc"]) - widen, "DTSTART")
        near(e.decoded("dtend"), utc(r["end_utc"]) + widen, "DTEND")
        assert r["dish"] in str(e["summary"]), (r["dish"], e["summary"])
        alarms = [c for c in e.subcomponents if c.name == "VALARM"]
        if pad:
            assert len(alarms) == 1 and alarms[0].decoded("trigger") == timedelta(minutes=-15), alarms
        else:
            assert not alarms, "an alarm without --alarm"
    uids = [str(e["uid"]) for e in ev]
    assert len(set(uids)) == len(uids), "UIDs repeat"
a, b = events(sys.argv[2]), events(sys.argv[3])
assert [str(e["uid"]) for e in a] == [str(e["uid"]) for e in b], "UIDs differ from run to run"
PY

# A bad station file is status 2 and one line that names the file and the
# line, and no -o file is made; one that was there is left as it was.
bad() {
    local name=$1 text=$2
    shift 2
    printf '%b' "$text" > "$work/$name.csv"
    for out in csv json ics; do
        rm -f "$work/new.out"
        no_tty "$bin" --schedule "$work/$name.csv" --from 2027 --to 2027 --$out -o "$work/new.out" \
            > "$work/out" 2> "$work/err"
        local got=$?
        [ "$got" = 2 ] || fail "$name --$out: status $got: $(cat "$work/err")"
        [ "$(wc -l < "$work/err")" = 1 ] || fail "$name: not one line: $(cat "$work/err")"
        grep -qF "heliotab: $work/$name.csv: line $1" "$work/err" || fail "$name: said: $(cat "$work/err")"
        [ $# -lt 2 ] || grep -qF -- "$2" "$work/err" || fail "$name: said: $(cat "$work/err")"
        [ ! -e "$work/new.out" ] && [ ! -s "$work/out" ] || fail "$name --$out: wrote output anyway"
    done
}
head='dish,satellite,sat_lng,lat,lng,size,zone\n'
bad missing_cell "${head}A,S,87,41.07,76.2858\n" 2
bad missing_column 'dish,satellite,sat_lng,lat,lng\nA,S,87,41.07,76.2858\n' 1 "size"
bad out_of_range "${head}A,S,87,41.07,76.2858,3,\nB,S,87,91,76.2858,3,\n" 3 "column lat"
bad unknown_zone "${head}A,S,87,41.07,76.2858,3,Mars/Olympus\n" 2 "unknown zone"
bad duplicate "${head}A,S,87,41.07,76.2858,3,\n\nA,S,97,41.07,76.2858,3,\n" 4 "line 2"
bad open_quote "${head}A,S,87,41.07,76.2858,3,\n\"B,S,87,41.07,76.2858,3,\n" 3
bad empty '' 1 "empty"
bad header_only "$head" 1 "no dishes"

# The file the schedule replaces is kept whole when the run fails.
echo "the old schedule" > "$work/keep.csv"
no_tty "$bin" --schedule "$work/unknown_zone.csv" --from 2027 --to 2027 --csv -o "$work/keep.csv" 2> /dev/null
[ $? = 2 ] && [ "$(cat "$work/keep.csv")" = "the old schedule" ] || fail "a failed run changed the -o file"
no_tty "$bin" --schedule "$work/nothing.csv" --from 2027 --to 2027 --csv -o "$work/keep.csv" 2> "$work/err"
[ $? = 2 ] && grep -q "nothing.csv: cannot open the station file" "$work/err" || fail "no station file: $(cat "$work/err")"
[ "$(cat "$work/keep.csv")" = "the old schedule" ] || fail "a missing station file changed the -o file"

# An -o that names the station file, by any path, would lose the station.
cp "$station" "$work/own.csv"
before=$(cat "$work/own.csv")
no_tty "$bin" --schedule "$work/own.csv" --from 2027 --to 2027 --csv -o "$work/./own.csv" 2> "$work/err"
[ $? = 2 ] && grep -q "is the station file itself" "$work/err" || fail "-o the station file: $(cat "$work/err")"
[ "$(cat "$work/own.csv")" = "$before" ] || fail "-o the station file changed it"

# An -o that cannot be written is status 1, with no file and no temporary
# one left behind.
unwritable() {
    local target=$1 text=$2
    no_tty "$bin" --schedule "$station" --from 2027 --to 2027 --csv -o "$target" > "$work/out" 2> "$work/err"
    local got=$?
    [ "$got" = 1 ] || fail "-o $target: status $got"
    grep -q "^heliotab: cannot write $target: .*$text" "$work/err" || fail "-o $target: said: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "-o $target: wrote to standard output"
}
unwritable "$work/no/such/folder/s.csv" "No such file"
mkdir "$work/folder"
unwritable "$work/folder" "it is a folder"
if [ "$(id -u)" != 0 ]; then   # a read-only folder stops all but root
    mkdir "$work/ro" && chmod a-w "$work/ro"
    unwritable "$work/ro/s.csv" "Permission denied"
    [ -z "$(ls -A "$work/ro")" ] || fail "a read-only folder got a file: $(ls -A "$work/ro")"
fi
no_tty "$bin" --schedule "$station" --from 2027 --to 2027 --json -o - > "$work/dash" 2> /dev/null \
    && grep -q '^{"windows": \[' "$work/dash" || fail "-o - is standard output"
no_tty "$bin" --schedule "$station" --from 2027 --to 2027 --csv > /dev/full 2> "$work/err"
[ $? = 1 ] && grep -q "cannot write to standard output" "$work/err" || fail "/dev/full: $(cat "$work/err")"
[ -z "$(ls -A "$work" | grep '^\.heliotab-')" ] || fail "a temporary file was left behind"

# The station file on standard input: the same schedule, and the messages
# call it "standard input"; an -o has no station file to be.
from_stdin() { env -u TERM setsid "$bin" --schedule - "$@"; }
from_stdin --from $from --to $to --csv < "$station" > "$work/stdin.csv" 2> "$work/err" \
    || fail "--schedule -: status $?: $(cat "$work/err")"
cmp -s "$work/stdin.csv" "$work/precise.csv" || fail "--schedule - gives another schedule"
grep -q "^heliotab: warning: standard input: line 7: dish Tokyo" "$work/err" || fail "--schedule - warning: $(cat "$work/err")"
from_stdin --from $from --to $to --csv -o "$work/stdin-o.csv" < "$station" 2> /dev/null \
    && cmp -s "$work/stdin-o.csv" "$work/precise.csv" || fail "--schedule - -o FILE"
printf 'dish,satellite,sat_lng,lat,lng,size\nA,S,87,91,76.2858,3\n' | from_stdin --from 2027 --to 2027 --csv \
    > "$work/out" 2> "$work/err"
[ $? = 2 ] && grep -q "^heliotab: standard input: line 2" "$work/err" && [ ! -s "$work/out" ] \
    || fail "a bad station file on standard input: $(cat "$work/err")"

# Command lines a schedule does not take: status 2, one line, nothing run.
refused() {
    local text=$1
    shift
    no_tty "$bin" "$@" > "$work/out" 2> "$work/err"
    local got=$?
    [ "$got" = 2 ] || fail "$*: status $got"
    [ "$(wc -l < "$work/err")" = 1 ] && grep -qF -- "$text" "$work/err" || fail "$*: said: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$*: wrote output anyway"
}
sched=(--schedule "$station" --from 2027 --to 2027)
refused "--schedule: takes no SAT_LNG" "${sched[@]}" --csv 87 S L 41.07 76.2858 3
refused "--season and --year" "${sched[@]}" --csv --season spring --year 2027
refused "--utc and --tz" "${sched[@]}" --csv --tz America/New_York
refused "--alarm: sets the reminders of a calendar" "${sched[@]}" --csv --alarm 10
refused "--schedule: give --csv, --json or --ics" "${sched[@]}" --print
refused "--schedule: needs --from YEAR and --to YEAR" --schedule "$station" --csv
refused "--season and --year: a listing" --from 2027 --to 2027 --csv --season s --year 2027 87 S L 41.07 76.2858 3
echo "1 passed, 0 failed"
