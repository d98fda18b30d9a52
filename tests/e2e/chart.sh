#!/usr/bin/env bash
# The G command in a real terminal: the chart page over the computed main
# screen, its boresight, circle and axis, then Esc and the main screen back
# exactly as it was, cursor and all; in either model.
set -u
here=$(dirname "$0")
. "$here/tmux_lib.sh"

row() { sed -n "${2}p" <<<"$1"; }

# same_as SCREEN CURSOR: the screen now is that one cell for cell, the
# cursor where it was and showing.
same_as() {
    local after
    after=$(screen)
    for r in $(seq 25); do
        [ "$(row "$after" "$r")" = "$(row "$1" "$r")" ] ||
            fail "row $r changed: '$(row "$1" "$r")' -> '$(row "$after" "$r")'"
    done
    [ "$(cursor)" = "$2" ] || fail "cursor at $(cursor), not $2"
    [ "$(tm display-message -p -t e2e '#{cursor_flag}')" = "1" ] || fail "the cursor stays hidden"
}

# open_chart ROW2: keeps the screen and cursor as they are in $before and
# $cursor_before, then G: the chart page in $shot, its row 2 beginning so.
open_chart() {
    before=$(screen)
    cursor_before=$(cursor)
    keys G
    wait_for "The Sun's Daily Tracks Through the Beam"
    shot=$(screen)
    [[ "$(row "$shot" 2)" == "$1"* ]] || fail "row 2: '$(row "$shot" 2)'"
}

start --utc 5 --season spring --year 1992 87 "SAT 87W" Wilkes-Barre 41.07 76.2858 3
wait_for "03/08/92   SUN"
open_chart " SPRING 1992  CLASSIC MODEL  peak day 03/03/92 13:05:48"
# The boresight in the middle of row 12 (column 42), the classic circle of
# 1.75 degrees 14 columns either side of it at 0.125 degrees a column.
r12=$(row "$shot" 12)
[ "${r12:41:1}" = "┼" ] || fail "boresight: '$r12'"
[ "${r12:27:1}" = "∙" ] && [ "${r12:55:1}" = "∙" ] || fail "circle on row 12: '$r12'"
[[ "$(row "$shot" 25)" == "[SUN TRACKS]▒"*"+++ <Esc> to EXIT +++▒" ]] || fail "footer: '$(row "$shot" 25)'"
[ "$(tm display-message -p -t e2e '#{cursor_flag}')" = "0" ] || fail "the cursor shows on the chart"

keys Escape
wait_for "EDIT <S>atellite"
same_as "$before" "$cursor_before"

# The precise model's page over the precise main screen, and back.
keys M
wait_for "PRECISE MODEL"
open_chart " SPRING 1992  PRECISE MODEL  peak day 03/03/92 13:05:19"
[[ "$(row "$shot" 24)" == *"· half power 0.87°"* ]] || fail "precise legend: '$(row "$shot" 24)'"
keys Escape
wait_for "EDIT <S>atellite"
same_as "$before" "$cursor_before"

quit_ok
echo "1 passed, 0 failed"
