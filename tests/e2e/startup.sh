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

# One bell for X: tmux counts it as a bell flag on the window.
tm set-option -t e2e monitor-bell on >/dev/null
keys X
flag=$(tm display-message -p -t e2e '#{window_bell_flag}')
[ "$flag" = "1" ] || fail "no bell for X"

# The terminal's erase key works in an entry.
keys S; keys L; wait_for "ENTER Satellite Longitude:"
keys 8 8 BSpace 7 Enter
wait_for "EDIT <N>ame, <L>ongitude"
screen | grep -qF "Longitude:  87.0" || fail "Backspace did not erase in the entry"
keys Escape
wait_for "EDIT <S>atellite"

# Ctrl-J (LF) is not Enter (CR): at the main prompt it rings like any other
# stray key, and in an entry it is dropped, without a bell.
count_bells
keys C-j
wait_bells 1
[ "$(bells)" = 1 ] || fail "Ctrl-J at the main prompt: $(bells) bells, wanted 1"
screen | grep -q "SAVE SCREEN" && fail "Ctrl-J started the way out as Enter does"
keys S; keys L; wait_for "ENTER Satellite Longitude:"
keys 6 C-j 9
screen | grep -q "EDIT <N>ame" && fail "Ctrl-J ended the entry"
keys Enter
wait_for "EDIT <N>ame, <L>ongitude"
screen | grep -qF "Longitude:  69.0" || fail "the entry with a Ctrl-J in it did not give 69"
[ "$(bells)" = 1 ] || fail "Ctrl-J in an entry rang the bell"
keys Escape
wait_for "EDIT <S>atellite"

quit_ok
echo "1 passed, 0 failed"
