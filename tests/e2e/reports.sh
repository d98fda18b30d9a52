#!/usr/bin/env bash
# The reports of the real program, with no terminal at all: --print, --csv
# and --json (parsed back), the errors and their status, a failed write.
set -u
source "$(dirname "$0")/cli_lib.sh"
ref=(--utc 5 --season spring --year 1992 87 "SAT 87W" "Wilkes-Barre" 41.07 76.2858 3)

no_tty "$bin" --print "${ref[@]}" > "$work/print" 2> "$work/err" || fail "--print: status $?: $(cat "$work/err")"
[ "$(wc -l < "$work/print")" = 24 ] || fail "--print: $(wc -l < "$work/print") lines"
grep -qx '| 02/28/92   FRI   -7.951011    13:03:15     13:06:39     13:10:02     06:46   |' "$work/print" \
    || fail "--print: the reference row is missing"
grep -q ' $' "$work/print" && fail "--print: trailing blanks"

no_tty "$bin" --csv "${ref[@]}" > "$work/csv" || fail "--csv: status $?"
[ "$(sed -n 3p "$work/csv" | cut -d, -f1-8)" = "1992-02-28,FRI,-7.951011,13:03:15,13:06:39,13:10:02,06:46,406" ] \
    || fail "--csv row: $(sed -n 3p "$work/csv")"

no_tty "$bin" --json "${ref[@]}" > "$work/json" || fail "--json: status $?"
python3 - "$work/json" <<'PY' || fail "--json did not parse back to the reference"
import json, sys
d = json.load(open(sys.argv[1]))
assert d["inputs"]["satellite"] == {"name": "SAT 87W", "longitude": 87.0}, d["inputs"]
assert d["inputs"]["antenna"]["utc_offset"] == 5.0
assert round(d["pointing"]["azimuth"], 2) == 196.07
assert len(d["rows"]) == 11
r = d["rows"][1]
assert (r["date"], r["start"], r["peak"], r["end"], r["duration_seconds"]) == \
    ("1992-02-28", "13:03:15", "13:06:39", "13:10:02", 406), r
assert d["rows"][0]["start"] is None and d["rows"][0]["peak"] == "13:06:50"
PY

# expect_error STATUS TEXT ARGS...: one line on standard error, that status.
expect_error() {
    local want=$1 text=$2
    shift 2
    no_tty "$bin" "$@" > "$work/out" 2> "$work/err"
    local got=$?
    [ "$got" = "$want" ] || fail "$*: status $got, wanted $want"
    [ "$(wc -l < "$work/err")" = 1 ] || fail "$*: not one line: $(cat "$work/err")"
    grep -qF -- "$text" "$work/err" || fail "$*: said: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$*: wrote a report anyway"
}
expect_error 2 "--nope: unknown option" --nope
expect_error 2 "--utc: a value is missing" --print --utc
expect_error 2 "--season: needs --year" --print --season fall 87 S L 41 76 3
expect_error 2 "--utc: '13' is out of range" --print --utc 13
expect_error 2 "LAT: '91' is out of range" --print --season s --year 1992 87 S L 91 76 3
expect_error 2 "latitude is not set" --csv --season s --year 1992 87 S L
expect_error 2 "needs an interactive terminal" -- 87 --print
expect_error 2 "SAT_LNG: '--print' is not a number" -- --print
expect_error 2 "--profile: 1992-05-20 is not a day of the spring season" --profile 1992-05-20 --utc 5 "${ref[@]:6}"
expect_error 2 "--profile: 'x' is not a day" --profile x "${ref[@]:6}"

# One day's pass: the sample of most degradation is the day's peak.
no_tty "$bin" --model precise --tz America/New_York --profile 1992-03-03 "${ref[@]:6}" > "$work/profile" \
    || fail "--profile: status $?"
[ "$(head -1 "$work/profile")" = "utc,local,separation_deg,degradation_db" ] || fail "--profile header"
[ "$(sort -t, -k4 -g "$work/profile" | tail -1 | cut -d, -f2)" = "1992-03-03T13:05:20-05:00" ] \
    || fail "--profile peak: $(sort -t, -k4 -g "$work/profile" | tail -1)"

# A negative first argument is the satellite's longitude, and -- ends the
# options.
no_tty "$bin" --csv --season fall --year 2027 --utc -10 -- -156 S Sydney -33.87 -151.21 3 > "$work/south" \
    || fail "southern station: status $?"
[ "$(sed -n 2p "$work/south" | cut -d, -f1)" = "2027-09-03" ] || fail "southern fall: $(sed -n 2p "$work/south")"

# A failed write is status 1 with a message, never a silent 0.
no_tty "$bin" --print "${ref[@]}" > /dev/full 2> "$work/err"
[ $? = 1 ] && grep -q "cannot write" "$work/err" || fail "/dev/full: $(cat "$work/err")"
python3 - "$bin" "${ref[@]}" <<'PY' || fail "a closed pipe was not reported"
import os, subprocess, sys
r, w = os.pipe()
os.close(r)
p = subprocess.run([sys.argv[1], "--csv"] + sys.argv[2:], stdout=w, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
os.close(w)
assert p.returncode == 1 and b"cannot write" in p.stderr, (p.returncode, p.stderr)
PY

no_tty "$bin" --help > "$work/help" || fail "--help: status $?"
grep -q "^Usage: heliotab" "$work/help" && grep -q "Example" "$work/help" || fail "--help text"
[ "$(no_tty "$bin" --version)" = "heliotab 1.0.0" ] || fail "--version: $(no_tty "$bin" --version)"
echo "1 passed, 0 failed"
