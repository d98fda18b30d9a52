#!/usr/bin/env bash
# A terminal smaller than 80x25 shows a notice naming both sizes instead of
# a cut-off screen; once it is large enough again the screen comes back as
# it was, and the prompt goes on where it was. Started in a 30x10 terminal,
# the notice is wrapped to fit it, and Ctrl-C quits from it.
set -u
here=$(dirname "$0")
. "$here/tmux_lib.sh"

# same_as SCREEN [WHERE]: until the screen is that one again, cell for cell.
same_as() { eventually "${2:-the screen} did not come back as it was" screen_is "$1"; }

start 87 SAT HERE 41.07 76.2858 3
wait_for "EDIT <S>atellite"
before=$(screen)
tm resize-window -t e2e -x 70 -y 20
wait_for "at least 80x25"
wait_for "70x20"
lacks "Calculate Geosynchronous" || fail "a cut-off screen is shown"
count_bells
keys Q   # dropped while the terminal is too small, with the bell
eventually "no bell for a key at the notice" bells_are 1
tm resize-window -t e2e -x 80 -y 25
same_as "$before"
eventually "the cursor is not back at (70, 25) after the resize" cursor_at 69,24

# Larger than needed: drawn at the top left.
top_left_is() { [ "$(screen | head -25 | cut -c1-80)" = "$1" ]; }
tm resize-window -t e2e -x 60 -y 10
wait_for "60x10"
tm resize-window -t e2e -x 100 -y 30
eventually "not drawn at the top left of a larger terminal" top_left_is "$before"
tm resize-window -t e2e -x 80 -y 25
same_as "$before"

# shrink_and_grow WHERE: the notice while small, then the same screen again.
shrink_and_grow() {
    local was
    was=$(screen)
    tm resize-window -t e2e -x 60 -y 10
    wait_for "60x10"
    tm resize-window -t e2e -x 80 -y 25
    same_as "$was" "$1: the screen"
}

# In the middle of an entry of the satellite dialog: it goes on.
ask "EDIT <S>atellite" S
ask "EDIT <N>ame, <L>ongitude" L
wait_for "ENTER Satellite Longitude:"
keys 6
wait_for "ENTER Satellite Longitude: 6"
shrink_and_grow "satellite entry"
keys 9 Enter
wait_for "EDIT <N>ame, <L>ongitude"
shows "Longitude:  69.0" || fail "the entry did not go on after the resize"
keys Enter
wait_for "EDIT <S>atellite"

# In the help viewer, on page 2.
keys I
wait_for "[SCRN# 1 of 8]"
keys NPage
wait_for "[SCRN# 2 of 8]"
shrink_and_grow "help page 2"
keys NPage
wait_for "[SCRN# 3 of 8]"
keys Escape
wait_gone "[SCRN#"   # the help pages quote the prompt too
wait_for "EDIT <S>atellite"

# At the save question.
keys Q
wait_for "SAVE SCREEN TO A FILE?"
shrink_and_grow "save question"
keys N
wait_for "QUIT PROGRAM?"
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
