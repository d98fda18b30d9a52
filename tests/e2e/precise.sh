#!/usr/bin/env bash
# The precise model in the real terminal: M back and forth with row 2 and
# the table, and the frequency entry's refusals.
set -u
here=$(dirname "$0")
. "$here/tmux_lib.sh"

row() { screen | sed -n "${1}p"; }

main_prompt="EDIT <S>atellite, <A>ntenna"
sat_prompt="EDIT <N>ame, <L>ongitude, <F>requency, or <ENTER>:"

start --utc 5 --season spring --year 1992 87 "SAT 87W" Wilkes-Barre 41.07 76.2858 3
wait_for "13:05:48"
classic=$(screen)
[ -z "$(row 2 | cut -c1-68 | tr -d ' ')" ] || fail "row 2 on the classic screen: $(row 2)"

ask "$main_prompt" M
wait_for "PRECISE MODEL"
row 2 | grep -qF " PRECISE MODEL  4.00 GHz  beam 1.75°  outage angle 1.14°" || fail "row 2: $(row 2)"
# The sixth row is the day of closest approach, 3 March 1992.
row 18 | grep -qF "| 03/03/92   TUE" || fail "precise central row: $(row 18)"
row 18 | grep -qF "13:05:19" || fail "precise peak: $(row 18)"
screen | grep -q "Error\|warning" && fail "a warning on the screen"

ask "$main_prompt" M
wait_gone "PRECISE MODEL"
[ "$(screen)" = "$classic" ] || fail "back in the classic model the screen differs"

# F: refused entries ring the bell and change nothing: the field as it was
# (the default 4 GHz is not shown on the classic screen) and the table
# computed with the frequency in use; a good one shows.
for bad in 0.5 61 nan 1e400 abc 2,5; do
    ask "$main_prompt" S
    ask "$sat_prompt" F
    entry "ENTER Downlink Frequency in GHz:" "$bad"
    ask "$sat_prompt" Enter
    wait_for "$main_prompt"
    [ -z "$(row 4 | cut -c73-79 | tr -d ' ')" ] || fail "F $bad left: $(row 4)"
    row 18 | grep -qF "13:05:48" || fail "F $bad lost the table: $(row 18)"
done
ask "$main_prompt" S
ask "$sat_prompt" F
entry "ENTER Downlink Frequency in GHz:" 12
# Enter alone, and Esc, change nothing.
ask "$sat_prompt" F
entry "ENTER Downlink Frequency in GHz:" ""
ask "$sat_prompt" F
wait_for "ENTER Downlink Frequency in GHz:"
keys Escape
ask "$sat_prompt" Enter
wait_for "$main_prompt"
row 4 | cut -c75-79 | grep -qx "12.0G" || fail "F 12: $(row 4)"
# The classic beam at 12 GHz is a third of the 4 GHz one: fewer windows.
[ "$(screen | grep -c ':..:..     ..:..:..     ..:..:..')" -lt 9 ] || fail "12 GHz kept the 4 GHz windows"
quit_ok
echo "1 passed, 0 failed"
