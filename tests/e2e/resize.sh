#!/usr/bin/env bash
# A terminal smaller than 80x25 shows a notice naming both sizes instead of
# a cut-off screen; once it is large enough again the screen comes back as
# it was, and the prompt goes on where it was. Started in a 30x10 terminal,
# the notice is wrapped to fit it, and Ctrl-C quits from it.
set -u
here=$(dirname "$0")
. "$here/tmux_lib.sh"

start 87 SAT HERE 41.07 76.2858 3
before=$(screen)
tm resize-window -t e2e -x 70 -y 20
wait_for "at least 80x25"
wait_for "70x20"
screen | grep -q "Calculate Geosynchronous" && fail "a cut-off screen is shown"
keys Q   # dropped while the terminal is too small
tm resize-window -t e2e -x 80 -y 25
wait_for "Calculate Geosynchronous"
[ "$(screen)" = "$before" ] || { screen; fail "the screen did not come back as it was"; }
[ "$(cursor)" = "69,24" ] || fail "cursor at $(cursor) after the resize"

# Larger than needed: drawn at the top left.
tm resize-window -t e2e -x 100 -y 30
sleep 0.5
[ "$(screen | head -25 | cut -c1-80)" = "$before" ] || fail "not drawn at the top left of a larger terminal"
tm resize-window -t e2e -x 80 -y 25

# shrink_and_grow: the notice while small, then the same screen again.
shrink_and_grow() {
    local was
    was=$(screen)
    tm resize-window -t e2e -x 60 -y 10
    wait_for "60x10"
    tm resize-window -t e2e -x 80 -y 25
    wait_for "Calculate Geosynchronous"
    [ "$(screen)" = "$was" ] || { screen; fail "$1: the screen did not come back as it was"; }
}

# In the middle of an entry of the satellite dialog: it goes on.
keys S; keys L; wait_for "ENTER Satellite Longitude:"; keys 6
shrink_and_grow "satellite entry"
keys 9 Enter
wait_for "EDIT <N>ame, <L>ongitude"
screen | grep -qF "Longitude:  69.0" || fail "the entry did not go on after the resize"
keys Enter
wait_for "EDIT <S>atellite"

# In the help viewer, on page 2.
keys I; keys NPage; wait_for "[SCRN# 2 of 6]"
was=$(screen)
tm resize-window -t e2e -x 60 -y 10
wait_for "60x10"
tm resize-window -t e2e -x 80 -y 25
wait_for "[SCRN# 2 of 6]"
[ "$(screen)" = "$was" ] || fail "help page 2 did not come back as it was"
keys NPage; wait_for "[SCRN# 3 of 6]"
keys Escape; wait_for "EDIT <S>atellite"

# At the save question.
keys Q; wait_for "SAVE SCREEN TO A FILE?"
shrink_and_grow "save question"
keys N; wait_for "QUIT PROGRAM?"
keys Y
[ "$(wait_status)" = 0 ] || fail "status after quitting"

new_server
rm -f "$work/status"
tm -f /dev/null new-session -d -x 30 -y 10 -s e2e \
    "cd $work; $(printf '%q ' "$bin" 87 SAT HERE); echo \$? > $work/status; sleep 30"
tm set-option -t e2e status off >/dev/null
tm resize-window -t e2e -x 30 -y 10 2>/dev/null
wait_for "30x10"
wait_for "quit."
notice=$(screen | sed 's/ *$//' | sed '/^$/d' | paste -sd' ')
want="Heliotab needs a terminal of at least 80x25; this one is 30x10. Enlarge the window to go on, or press Ctrl-C to quit."
[ "$notice" = "$want" ] || { screen; fail "the notice in 30x10: $notice"; }
screen | grep -q "Calculate Geosynchronous" && fail "a cut-off screen is shown in 30x10"
keys C-c
[ "$(wait_status)" = 130 ] || fail "status after Ctrl-C at the notice"
echo "1 passed, 0 failed"
