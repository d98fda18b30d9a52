# Helpers for driving the real program in tmux: an 80x25 window, status line
# off, on a server of its own so that tests never touch a user's tmux nor
# each other: the tests run side by side. Every wait allows for a loaded
# machine (patience, in tenths of a second); a test that passes never waits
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

patience=300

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

# wait_for TEXT: until the screen shows it, for at most 30 seconds.
wait_for() {
    for _ in $(seq $patience); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    screen
    fail "the screen never showed: $1"
}

keys() { tm send-keys -t e2e "$@"; sleep 0.3; }

cursor() { tm display-message -p -t e2e '#{cursor_x},#{cursor_y}'; }

# A dialog drops keys typed ahead of its prompt, so every command key waits
# for the prompt it answers.
ask() { wait_for "$1"; keys "$2"; }
# An entry: the text as typed, then Enter.
entry() { wait_for "$1"; tm send-keys -t e2e -l "$2"; keys Enter; }

# count_bells: from now on every bell of the window is counted; bells: how
# many since.
count_bells() {
    : >"$work/bells"
    tm set-option -t e2e monitor-bell on >/dev/null
    tm set-hook -t e2e alert-bell "run-shell 'echo >> $work/bells'"
}
bells() { wc -l <"$work/bells"; }
# wait_bells N: until N bells have rung since count_bells, then a moment
# more for any bell too many; the count is then in $(bells).
wait_bells() {
    for _ in $(seq $patience); do
        [ "$(bells)" -ge "$1" ] && break
        sleep 0.1
    done
    sleep 0.2
}

# program_pid: the process id of the program in the window: the child of the
# window's shell that runs $bin (never another test's program).
program_pid() {
    local shell_pid
    shell_pid=$(tm display-message -p -t e2e '#{pane_pid}')
    pgrep -P "$shell_pid" -f "^$bin( |$)" | head -1
}

# wait_status: the program's exit status, once it has ended.
wait_status() {
    for _ in $(seq $patience); do
        [ -s "$work/status" ] && { cat "$work/status"; return 0; }
        sleep 0.1
    done
    fail "the program did not end"
}

# quit_ok: Q, N to the save question, Y to the quit question; status 0.
quit_ok() {
    keys Q
    wait_for "SAVE SCREEN TO A FILE?"
    keys N
    wait_for "QUIT PROGRAM?"
    keys Y
    local status
    status=$(wait_status)
    [ "$status" = "0" ] || fail "exit status $status after Q, N, Y"
}
