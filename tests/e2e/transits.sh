#!/usr/bin/env bash
# A low satellite of an element file in a real terminal: the table of its
# next eleven sun transits, the chart of the central one and the next, the
# S dialog's E taking the file's inclined geostationary satellite (its
# season's days again), and L with a longitude back to the ideal satellite.
set -u
here=$(dirname "$0")
. "$here/tmux_lib.sh"

row() { sed -n "${2}p" <<<"$1"; }
sats=$(realpath "$here/../shell/data/geo_sats.tle")

start --elements "$sats" --utc 5 --season spring --year 2027 99003 "" Wilkes-Barre 41.07 76.2858 3
wait_for "Next Eleven Sun Transits"
shot=$(screen)
[[ "$(row "$shot" 3)" == "+-- catalogue 99003  inclination 51.6000°  epoch 2027-03-11T12:00:00.0Z"* ]] ||
    fail "row 3: '$(row "$shot" 3)'"
# 31 days from the elements' epoch: the row is marked, the model's row says what the mark is.
[[ "$(row "$shot" 13)" == "| 04/11/27   SUN     0.5975°   16:12:11.14  16:12:13.27  16:12:15.37    4.23s !|" ]] ||
    fail "row 13: '$(row "$shot" 13)'"
[[ "$(row "$shot" 2)" == *"! STALE"* ]] || fail "row 2: '$(row "$shot" 2)'"
[[ "$(row "$shot" 13)" == "| 04/11/27   SUN"* ]] ||
    fail "row 13: '$(row "$shot" 13)'"

ask "EDIT <S>atellite" G
wait_for "TRANSIT 6 of 11"
keys Right
wait_for "TRANSIT 7 of 11  10/11/27"
keys Escape
wait_for "EDIT <S>atellite"

ask "EDIT <S>atellite" S
ask "<E>lements' satellite" E
entry "ENTER Catalogue Number or Name:" "inclined 87w"
ask "<E>lements' satellite" Enter
wait_for "Predicted Sun Outage Time Window"
wait_for "02/19/27   FRI"
[[ "$(row "$(screen)" 4)" == *"INCLINED 87W"*"Longitude:  87.4"* ]] || fail "row 4: '$(row "$(screen)" 4)'"

ask "EDIT <S>atellite" S
ask "<E>lements' satellite" L
entry "ENTER Satellite Longitude:" 87
ask "<E>lements' satellite" Enter
wait_for "EDIT <S>atellite"
[[ "$(row "$(screen)" 3)" == "+-------"* ]] || fail "row 3 plain again: '$(row "$(screen)" 3)'"

quit_ok
echo "1 passed, 0 failed"
