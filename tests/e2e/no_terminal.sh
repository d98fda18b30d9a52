#!/usr/bin/env bash
# Started without a terminal, or on one that cannot be driven (an unknown
# TERM, or TERM=dumb, which has no cursor addressing), the program says what
# it needs on one line of standard error and ends with status 2, touching
# nothing.
set -u
source "$(dirname "$0")/cli_lib.sh"

"$bin" 87 < /dev/null > "$work/out" 2> "$work/err"
status=$?
[ "$status" = 2 ] || fail "status $status with no terminal, wanted 2"
[ ! -s "$work/out" ] || fail "wrote to standard output: $(cat "$work/out")"
[ "$(wc -l < "$work/err")" = 1 ] || fail "wanted one line on standard error: $(cat "$work/err")"
grep -q "interactive terminal" "$work/err" && grep -q "80x25" "$work/err" || fail "message: $(cat "$work/err")"

# A terminal on standard input but not on standard output.
sock="heliotab-noterm-$$"
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 \
    "$(printf '%q' "$bin") > $work/piped 2> $work/err2; echo \$? > $work/status2"
for _ in $(seq 300); do [ -s "$work/status2" ] && break; sleep 0.1; done
tmux -L "$sock" kill-server 2>/dev/null
[ "$(cat "$work/status2" 2>/dev/null)" = 2 ] || fail "status $(cat "$work/status2" 2>/dev/null) with standard output redirected"
[ ! -s "$work/piped" ] || fail "wrote screen output into the redirected file"

# Terminals that curses does not know or cannot address the cursor of.
for t in no-such-terminal dumb; do
    rm -f "$work/status3" "$work/err3"
    sock="heliotab-noterm-$$-$t"
    tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 \
        "TERM=$t $(printf '%q' "$bin") 87 2> $work/err3; echo \$? > $work/status3; sleep 30"
    for _ in $(seq 300); do [ -s "$work/status3" ] && break; sleep 0.1; done
    shown=$(tmux -L "$sock" capture-pane -p | tr -d ' \n')
    tmux -L "$sock" kill-server 2>/dev/null
    [ "$(cat "$work/status3" 2>/dev/null)" = 2 ] || fail "TERM=$t: status $(cat "$work/status3" 2>/dev/null), wanted 2"
    [ "$(wc -l < "$work/err3")" = 1 ] || fail "TERM=$t: wanted one line on standard error: $(cat "$work/err3")"
    grep -qF "cannot drive this terminal: TERM=$t" "$work/err3" || fail "TERM=$t: message: $(cat "$work/err3")"
    [ -z "$shown" ] || fail "TERM=$t: wrote to the terminal: $shown"
done
echo "1 passed, 0 failed"
