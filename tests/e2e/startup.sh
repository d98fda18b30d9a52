#!/usr/bin/env bash
# The real program in a real terminal: the start-up screen, the cursor, one
# bell for a stray key and for Ctrl-J, Enter and not Ctrl-J ending an entry,
# and status 0 after Q, N, Y.
set -u
here=$(dirname "$0")
. "$here/tmux_lib.sh"

start
shot=$(screen)
row() { sed -n "${1}p" <<<"$shot"; }
[[ "$(row 1)" == "HELIOTAB   ++++ Calculate Geosynchronous Satellite Data ++++"* ]] || fail "banner: $(row 1)"
[ "$(row 3)" = "+------------------------------------------------------------------------------+" ] || fail "row 3: $(row 3)"
[ "$(row 4)" = "| Satellite Name  :                                     Longitude:             |" ] || fail "row 4: $(row 4)"
[ "$(row 11)" = "|   DATE   | DAY |    DEC    | Start Time | Peak Time  | End Time   | Duration |" ] || fail "row 11: $(row 11)"
[ "$(row 24)" = "+------------------------------------------------------------------------------+" ] || fail "row 24: $(row 24)"
[[ "$(row 25)" == "EDIT <S>atellite, <A>ntenna, solar <O>utage Data, <I>nfo or <Q>uit  < >"* ]] || fail "prompt: $(row 25)"
[[ "$(row 2)" =~ ^\ {69}[0-9]{2}/[0-9]{2}/[0-9]{4}$ ]] || fail "date: '$(row 2)'"
[ "$(cursor)" = "69,24" ] || fail "cursor at $(cursor), not (70, 25)"

# One bell for X, and the terminal's erase key in an entry.
count_bells
ask "EDIT <S>atellite" X
ask "KEYS: S A O I Q" S
ask "EDIT <N>ame, <L>ongitude" L
wait_for "ENTER Satellite Longitude:"
keys 8 8 BSpace 7 Enter
wait_for "EDIT <N>ame, <L>ongitude"
[ "$(bells)" = 1 ] || fail "X: $(bells) bells, wanted 1"
shows "Longitude:  87.0" || fail "Backspace did not erase in the entry"
keys Escape
wait_for "EDIT <S>atellite"

# Ctrl-J (LF) is not Enter (CR): at the main prompt it rings like any other
# stray key, and in an entry it is dropped, without a bell.
count_bells
keys C-j
ask "KEYS: S A O I Q" S
ask "EDIT <N>ame, <L>ongitude" L
[ "$(bells)" = 1 ] || fail "Ctrl-J at the main prompt: $(bells) bells, wanted 1"
wait_for "ENTER Satellite Longitude:"
keys 6 C-j 9 Enter
wait_for "EDIT <N>ame, <L>ongitude"
shows "Longitude:  69.0" || fail "the entry with a Ctrl-J in it did not give 69"
[ "$(bells)" = 1 ] || fail "Ctrl-J in an entry rang the bell"
keys Escape
wait_for "EDIT <S>atellite"

quit_ok
echo "1 passed, 0 failed"
