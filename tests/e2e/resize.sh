#!/usr/bin/env bash
# A terminal smaller than 80x25 shows a notice naming both sizes instead of
# a cut-off screen; once it is large enough again the screen comes back as
# it was, and the prompt goes on where it was.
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
quit_ok
echo "1 passed, 0 failed"
