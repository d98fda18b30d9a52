#!/usr/bin/env bash
# The listing of one dish's windows over a range of dates, by the real
# program: a low orbiter's transits as CSV and as a calendar read back by
# an iCalendar parser, a station schedule on an element file, the -o file
# written whole, and the refusals that write nothing.
set -u
source "$(dirname "$0")/cli_lib.sh"
need_icalendar
sats=$(dirname "$0")/../command_line/data/geo_sats.tle
low=(--freq 12 --elements "$sats" 99003 "" Wilkes-Barre 41.07 76.2858 1.2)

no_tty "$bin" --csv --from 2027 --to 2027 "${low[@]}" > "$work/low.csv" 2> /dev/null || fail "--csv: status $?"
no_tty "$bin" --ics --alarm 2 --from 2027 --to 2027 -o "$work/low.ics" "${low[@]}" 2> /dev/null || fail "--ics: status $?"
printf 'dish,satellite,lat,lng,size,freq,sat\nWilkes-Barre,any,41.07,76.2858,1.2,12,*\n' > "$work/star.csv"
no_tty "$bin" --schedule "$work/star.csv" --elements "$sats" --from 2027 --to 2027 --ics -o "$work/star.ics" \
    2> /dev/null || fail "--schedule --elements: status $?"
"$py" - "$work/low.csv" "$work/low.ics" "$work/star.ics" <<'PY' || fail "the calendars"
import csv, sys
from datetime import datetime, timedelta, timezone
import icalendar
rows = list(csv.DictReader(open(sys.argv[1], newline="")))
assert len(rows) >= 5, len(rows)

def events(path):
    cal = icalendar.Calendar.from_ical(open(path, "rb").read())
    return [c for c in cal.walk() if c.name == "VEVENT"]

def utc(text):
    return datetime.strptime(text, "%Y-%m-%dT%H:%M:%S.%fZ").replace(tzinfo=timezone.utc)

ev = events(sys.argv[2])
assert len(ev) == len(rows), (len(ev), len(rows))
for e, r in zip(ev, rows):
    assert abs((e.decoded("dtstart") - utc(r["start_utc"])).total_seconds()) <= 1.0, (e["dtstart"], r)
    assert e.decoded("dtend") > e.decoded("dtstart"), "an event that ends before it starts"
    assert "LOW ORBITER" in str(e["summary"]), e["summary"]
    alarms = [c for c in e.subcomponents if c.name == "VALARM"]
    assert len(alarms) == 1 and alarms[0].decoded("trigger") == timedelta(minutes=-2), alarms
star = events(sys.argv[3])
names = {str(e["summary"]).split(" on ")[-1] for e in star}
assert {"LOW ORBITER", "INCLINED 87W"} <= names, names
assert len({str(e["uid"]) for e in star}) == len(star), "UIDs repeat"
PY

# Refused: status 2, one line, nothing written, an existing -o file kept.
echo keep > "$work/keep.csv"
refused() {
    local text=$1
    shift
    no_tty "$bin" "$@" > "$work/out" 2> "$work/err"
    local got=$?
    [ "$got" = 2 ] || fail "$*: status $got"
    grep -qF -- "$text" "$work/err" || fail "$*: said: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$*: wrote output anyway"
    [ "$(cat "$work/keep.csv")" = keep ] || fail "$*: the -o file changed"
}
refused "comes before --from" --csv --from 2027-03-02 --to 2027-03-01 -o "$work/keep.csv" "${low[@]}"
refused "at most 10 years" --csv --from 2027 --to 2037 -o "$work/keep.csv" "${low[@]}"
refused "--min-elevation: '95' is out of range" --csv --from 2027 --to 2027 --min-elevation 95 "${low[@]}"
refused "names satellite '*' of an element file" --schedule "$work/star.csv" --from 2027 --to 2027 --csv \
    -o "$work/keep.csv"
# A satellite that decays: within the range its listing ends with a
# message and the run succeeds; after its end the range is refused.
printf '%s\n' 'FALLING' '1 99005U 27001A   27060.50000000  .05000000  00000-0  50000-1 0  9994' '2 99005  51.6000  90.0000 0005000  10.0000 200.0000 16.20000000   104' > "$work/decay.tle"
falling=(--freq 12 --elements "$work/decay.tle" 99005 "" Wilkes-Barre 41.07 76.2858 1.2)
no_tty "$bin" --csv --from 2027-03-01 --to 2027-12-31 "${falling[@]}" > "$work/out" 2> "$work/err" \
    || fail "a decay within the range: status $?"
grep -qF "its transits end there" "$work/err" || fail "a decay within the range: said: $(cat "$work/err")"
head -1 "$work/out" | grep -q '^dish,satellite,' || fail "a decay within the range: no CSV"
refused "its elements give no position on 2028-01-01" --csv --from 2028-01-01 --to 2028-02-01 "${falling[@]}"
echo "1 passed, 0 failed"
