# Helpers for driving the real program in tmux: an 80x25 window, status line
# off, on a server of its own so that tests never touch a user's tmux nor
# each other: the tests run side by side. Nothing here sleeps for a fixed
# time: every step waits for what the screen must show next, and a key that
# changes nothing on the screen is followed by one that does before its
# outcome is judged (the program reads keys in order). Every wait allows for
# a loaded machine (patience, in seconds); a test that passes never waits
# that long. Sourced by the tests in this folder; not a test itself.

# The program's glyphs need a UTF-8 locale; C.UTF-8 is on every glibc system.
export LC_ALL=C.UTF-8
bin=$(realpath "${1:?usage: $0 path/to/heliotab}")
sock="heliotab-e2e-$$-$RANDOM"
work=$(mktemp -d)
tm() { tmux -L "$sock" "$@"; }
cleanup() { tm kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }

patience=30

# new_server: ends the tmux server in use and moves to a fresh one (a
# server that is shutting down can refuse a new session on its socket).
new_server() {
    tm kill-server 2>/dev/null
    sock="heliotab-e2e-$$-$RANDOM"
}

# start [args...]: runs the program in a fresh 80x25 window; its exit
# status lands in $work/status.
start() {
    local cmd
    cmd=$(printf '%q ' "$bin" "$@")
    tm -f /dev/null new-session -d -x 80 -y 25 -s e2e \
        "cd $work; $cmd; echo \$? > $work/status; sleep 30"
    tm set-option -t e2e status off >/dev/null
    tm set-option -t e2e bell-action any >/dev/null
    tm resize-window -t e2e -x 80 -y 25 2>/dev/null
    wait_for "Calculate Geosynchronous"
}

screen() { tm capture-pane -p -t e2e; }

# eventually WHAT CMD...: until CMD succeeds, looking every 20 ms, for at most
# the patience; then fails naming WHAT, with the screen as it stands. CMD is
# run afresh each time: what it looks at belongs inside it (shows, screen_is,
# bells_are...), not in an argument expanded once.
eventually() {
    local what=$1 start=$SECONDS
    shift
    until "$@"; do
        if [ $((SECONDS - start)) -ge $patience ]; then
            screen
            fail "$what"
        fi
        sleep 0.02
    done
}

shows() { screen | grep -qF -- "$1"; }
lacks() { ! shows "$1"; }
screen_is() { [ "$(screen)" = "$1" ]; }
cursor_at() { [ "$(cursor)" = "$1" ]; }

# wait_for TEXT: until the screen shows it. Only text that the last key
# brings tells that the key was read: text already on the screen passes at
# once.
wait_for() { eventually "the screen never showed: $1" shows "$1"; }
# wait_gone TEXT: until the screen no longer shows it.
wait_gone() { eventually "the screen still shows: $1" lacks "$1"; }

# keys KEY...: sends them and returns at once, as a typist does.
keys() { tm send-keys -t e2e "$@"; }

cursor() { tm display-message -p -t e2e '#{cursor_x},#{cursor_y}'; }

# A dialog drops keys typed ahead of its prompt, so every command key waits
# for the prompt it answers.
ask() { wait_for "$1"; keys "$2"; }
# An entry: the text as typed, then Enter.
entry() {
    wait_for "$1"
    [ -z "$2" ] || tm send-keys -t e2e -l "$2"
    keys Enter
}

# count_bells: from now on every bell of the window is counted; bells: how
# many since. The count is kept by tmux itself as it reads the program's
# output, so once the screen shows what the program drew after a bell, that
# bell is in the count.
count_bells() {
    tm set-option -t e2e monitor-bell on >/dev/null
    tm set-option -w -t e2e @bells 0
    tm set-hook -t e2e alert-bell 'set-option -w -F @bells "#{e|+:#{@bells},1}"'
}
bells() { tm show-options -w -v -t e2e @bells; }
bells_are() { [ "$(bells)" = "$1" ]; }

# program_pid: the process id of the program in the window: the child of the
# window's shell that runs $bin (never another test's program).
program_pid() {
    local shell_pid
    shell_pid=$(tm display-message -p -t e2e '#{pane_pid}')
    pgrep -P "$shell_pid" -f "^$bin( |$)" | head -1
}

# wait_status: the program's exit status, once it has ended.
wait_status() {
    eventually "the program did not end" test -s "$work/status"
    cat "$work/status"
}

# quit_ok: Q at the main prompt, N to the save question, Y to the quit
# question; status 0.
quit_ok() {
    ask "EDIT <S>atellite" Q
    ask "SAVE SCREEN TO A FILE?" N
    ask "QUIT PROGRAM?" Y
    local status
    status=$(wait_status)
    [ "$status" = "0" ] || fail "exit status $status after Q, N, Y"
}
