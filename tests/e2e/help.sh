#!/usr/bin/env bash
# The I command in a real terminal: the help pages with their footer, Page
# Down to the last page, Esc, and the main screen back as it was, with the
# pointing data that the recomputation adds on row 8.
set -u
here=$(dirname "$0")
. "$here/tmux_lib.sh"

row() { sed -n "${2}p" <<<"$1"; }

start 87 "EXAMPLE SATELLITE" "EXAMPLE EARTH STATION" 41.07 76.2858 3
wait_for "EXAMPLE EARTH STATION"
before=$(screen)

ask "EDIT <S>atellite" I
wait_for "[SCRN# 1 of 8]"
shot=$(screen)
footer1="[SCRN# 1 of 8]▒PRESS:▒<ENTER>▒<↓>▒<Pg Dn>▒<↑>▒<Pg Up>▒▒▒+++ <Esc> to EXIT +++▒"
[ "$(row "$shot" 25)" = "$footer1" ] || fail "page 1 footer: '$(row "$shot" 25)'"
[[ "$(row "$shot" 1)" == HELIOTAB* ]] || fail "page 1 line 1: $(row "$shot" 1)"
[ "$(tm display-message -p -t e2e '#{cursor_flag}')" = "0" ] || fail "the cursor shows in the viewer"

# The viewer drops keys typed ahead of a page: each waits for the page before.
for p in 2 3 4 5 6 7 8; do
    keys NPage
    wait_for "[SCRN# $p of 8]"
done
shot=$(screen)
[[ "$(row "$shot" 25)" == "[SCRN# 8 of 8]▒PRESS:"* ]] || fail "the last page's footer not on row 25: $(row "$shot" 25)"
[ -z "$(row "$shot" 24)" ] || fail "row 24 of the last page not blank: '$(row "$shot" 24)'"
[ "$(row "$shot" 21)" = "$(printf '%38s####' '')" ] || fail "end mark: '$(row "$shot" 21)'"

# The terminal's own cursor and paging keys, as the viewer reads them.
page_after() {
    keys "$1"
    wait_for "[SCRN# $2 of 8]"
}
page_after Home 1
page_after End 8
page_after Up 7
page_after PPage 6
page_after Down 7
page_after Enter 8
page_after 2 2

keys Escape
wait_gone "[SCRN#"
wait_for "EDIT <S>atellite"
after=$(screen)
for r in $(seq 25); do
    [ "$r" = 8 ] && continue
    [ "$(row "$after" "$r")" = "$(row "$before" "$r")" ] ||
        fail "row $r changed: '$(row "$before" "$r")' -> '$(row "$after" "$r")'"
done
row8="| Azimuth: 196.07  Elevation:  41.28  Slant Range:   37694.0  DEC:  -6.371376  |"
[ "$(row "$after" 8)" = "$row8" ] || fail "row 8: '$(row "$after" 8)'"
[ "$(cursor)" = "69,24" ] || fail "cursor at $(cursor), not (70, 25)"
[ "$(tm display-message -p -t e2e '#{cursor_flag}')" = "1" ] || fail "the cursor stays hidden"

echo "1 passed, 0 failed"
