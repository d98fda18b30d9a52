#!/usr/bin/env bash
# A time zone typed at the antenna dialog in the real terminal: the field
# shows the zone's hours, the table follows the zone's clock, and the row
# after the clocks go forward carries the mark of a different offset.
set -u
here=$(dirname "$0")
. "$here/tmux_lib.sh"


main_prompt="EDIT <S>atellite, <A>ntenna"
ant_prompt="EDIT <1> Location, <2> Lat, <3> Lng, <4> UTC/LOC, <5> Size, <6> Mask, <ENTER>:"

start 87 "SAT 87W" Wilkes-Barre 41.07 76.2858 3
ask "$main_prompt" A
ask "$ant_prompt" 4
entry "ENTER UTC to LOCAL TX Diff in hours:" "America/New_York"
ask "$ant_prompt" Enter
ask "$main_prompt" O
entry "ENTER year" 2026
entry "ENTER <S>pring or <F>all" S
wait_for "03/08/26   SUN"
shot=$(screen)
grep -qF "America/New_York" <<<"$shot" || fail "the zone's name is not on the screen"
# New York's clocks go forward at 2:00 on 8 March 2026: every row before is
# at -05:00 and unmarked, the last one's peak is in daylight time, an hour
# later on the clock, and marked at column 78.
for r in $(seq 13 22); do
    line=$(sed -n "${r}p" <<<"$shot")
    [ "${line:77:1}" = " " ] || fail "row $r marked: '$line'"
done
last=$(sed -n 23p <<<"$shot")
[[ "$last" == "| 03/08/26   SUN"* ]] || fail "row 23: '$last'"
[ "${last:77:1}" = "*" ] || fail "row 23 not marked: '$last'"
times() { grep -o '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]'; }
peak_before=$(sed -n 22p <<<"$shot" | times | sed -n 2p | cut -c1-2)
peak_last=$(times <<<"$last" | head -1 | cut -c1-2)
[ "$peak_before" = 13 ] && [ "$peak_last" = 14 ] || fail "peak hours $peak_before and $peak_last, not 13 and 14"
quit_ok
echo "1 passed, 0 failed"
