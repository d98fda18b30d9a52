#!/usr/bin/env bash
# V in a real terminal: the version notice on the command line, and a key
# typed while it shows is the next command rather than lost.
set -u
here=$(dirname "$0")
. "$here/tmux_lib.sh"

start 87 "SAT 87W" Wilkes-Barre 41.07 76.2858 3
wait_for "EDIT <S>atellite"
tm send-keys -t e2e V
wait_for "Edit DT: 3/12/94"
tm send-keys -t e2e S
wait_for "EDIT <N>ame, <L>ongitude, <F>requency, or <ENTER>:"
keys Enter
wait_for "EDIT <S>atellite"
quit_ok
