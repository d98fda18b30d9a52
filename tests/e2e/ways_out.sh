#!/usr/bin/env bash
# Every way out of the real program leaves the terminal as it was found: the
# line discipline (stty settings, flow control among them) and a visible
# cursor. While it runs, flow control is off: Ctrl-S and Ctrl-Q are keys
# (stray ones, with the bell), and a command after them still works. Quit gives status 0,
# Ctrl-C 130, SIGTERM 143, SIGHUP 129. Ctrl-Z gives the terminal back and
# the screen is drawn again on resume.
set -u
here=$(dirname "$0")
. "$here/tmux_lib.sh"

# run_once NAME: starts the program wrapped in stty snapshots.
run_once() {
    rm -f "$work/status" "$work/before" "$work/after"
    new_server
    local cmd
    cmd=$(printf '%q ' "$bin" 87 SAT HERE 41.07 76.2858 3)
    tm -f /dev/null new-session -d -x 80 -y 25 -s e2e \
        "stty -g > $work/before; $cmd; echo \$? > $work/status; stty -g > $work/after; sleep 30"
    tm set-option -t e2e status off >/dev/null
    wait_for "EDIT <S>atellite"
}


check_restored() {
    local name=$1 want=$2 status
    status=$(wait_status)
    [ "$status" = "$want" ] || fail "$name: exit status $status, wanted $want"
    eventually "$name: the terminal's settings were not read after the end" test -s "$work/after"
    cmp -s "$work/before" "$work/after" || fail "$name: stty settings changed: $(cat "$work/before") -> $(cat "$work/after")"
    [ "$(tm display-message -p -t e2e '#{cursor_flag}')" = "1" ] || fail "$name: cursor left hidden"
    echo "ok: $name"
}

# quit: Q at the prompt shown, N to the save question, Y to the quit question.
quit() {
    keys Q
    ask "SAVE SCREEN TO A FILE?" N
    ask "QUIT PROGRAM?" Y
}

run_once; quit; check_restored quit 0

run_once
stty -a -F "$(tm display-message -p -t e2e '#{pane_tty}')" | grep -qw -- -ixon || fail "flow control is on while the program runs"
# A bell rings once the keys typed ahead are thrown away: each key waits
# for the bell of the one before.
count_bells
keys C-s
eventually "no bell for Ctrl-S" bells_are 1
keys C-q
eventually "no bell for Ctrl-Q" bells_are 2
quit   # with output stopped by Ctrl-S, the question would never show
[ "$(bells)" = 2 ] || fail "Ctrl-S and Ctrl-Q: $(bells) bells, wanted 2"
check_restored "Ctrl-S, Ctrl-Q, then quit" 0
run_once; keys C-c; check_restored ctrl-c 130
run_once; kill -TERM "$(program_pid)"; check_restored sigterm 143
run_once; kill -HUP "$(program_pid)"; check_restored sighup 129

# Ctrl-Z, from an interactive shell with job control: the program stops
# with the terminal given back, and draws its screen again after fg.
rm -f "$work/status" "$work/before" "$work/after"
new_server
tm -f /dev/null new-session -d -x 80 -y 25 -s e2e "env PS1='$ ' bash --norc --noprofile -i"
tm set-option -t e2e status off >/dev/null
wait_for '$'   # the shell's prompt
tm send-keys -t e2e -l "stty -g > $work/before; $(printf '%q ' "$bin" 87 SAT HERE 41.07 76.2858 3)"
tm send-keys -t e2e Enter
wait_for "Calculate Geosynchronous"
keys C-z
wait_for "Stopped"
screen | grep -q "Calculate Geosynchronous" && fail "ctrl-z: the program's screen is still shown"
tm send-keys -t e2e -l "fg"
tm send-keys -t e2e Enter
wait_for "EDIT <S>atellite"
count_bells
keys C-s   # flow control is still off after fg
eventually "no bell for Ctrl-S after fg" bells_are 1
quit
ended() { [ -z "$(program_pid)" ]; }
eventually "the program did not end" ended
tm send-keys -t e2e -l "echo \$? > $work/status; stty -g > $work/after"
tm send-keys -t e2e Enter
check_restored "ctrl-z and fg" 0

echo "1 passed, 0 failed"
