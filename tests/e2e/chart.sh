#!/usr/bin/env bash
# The G command in a real terminal: the chart page over the computed main
# screen, its boresight, circle and axis, then Esc and the main screen back
# exactly as it was, cursor and all.
set -u
here=$(dirname "$0")
. "$here/tmux_lib.sh"

row() { sed -n "${2}p" <<<"$1"; }

start --utc 5 --season spring --year 1992 87 "SAT 87W" Wilkes-Barre 41.07 76.2858 3
wait_for "03/08/92   SUN"
before=$(screen)
cursor_before=$(cursor)

keys G
wait_for "The Sun's Daily Tracks Through the Beam"
shot=$(screen)
[[ "$(row "$shot" 2)" == " SPRING 1992  CLASSIC MODEL  peak day 03/03/92 13:05:48"* ]] ||
    fail "row 2: '$(row "$shot" 2)'"
# The boresight in the middle of row 12 (column 42), the classic circle of
# 1.75 degrees 14 columns either side of it at 0.125 degrees a column.
r12=$(row "$shot" 12)
[ "${r12:41:1}" = "┼" ] || fail "boresight: '$r12'"
[ "${r12:27:1}" = "∙" ] && [ "${r12:55:1}" = "∙" ] || fail "circle on row 12: '$r12'"
[[ "$(row "$shot" 25)" == "[SUN TRACKS]▒"*"+++ <Esc> to EXIT +++▒" ]] || fail "footer: '$(row "$shot" 25)'"
[ "$(tm display-message -p -t e2e '#{cursor_flag}')" = "0" ] || fail "the cursor shows on the chart"

keys x
keys Up
wait_for "The Sun's Daily Tracks Through the Beam"

keys Escape
wait_for "EDIT <S>atellite"
after=$(screen)
for r in $(seq 25); do
    [ "$(row "$after" "$r")" = "$(row "$before" "$r")" ] ||
        fail "row $r changed: '$(row "$before" "$r")' -> '$(row "$after" "$r")'"
done
[ "$(cursor)" = "$cursor_before" ] || fail "cursor at $(cursor), not $cursor_before"
[ "$(tm display-message -p -t e2e '#{cursor_flag}')" = "1" ] || fail "the cursor stays hidden"

quit_ok
echo "1 passed, 0 failed"
