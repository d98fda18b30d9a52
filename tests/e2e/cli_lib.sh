# Helpers for the tests that run the real program without a terminal: the
# binary from the first argument, fail, a scratch folder removed at the end
# (made writable first, for the tests that take write permission away),
# no_tty, and need_icalendar. Sourced by the tests in this folder; not a
# test itself.
bin=${1:?usage: $0 path/to/heliotab}
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

# no_tty CMD...: runs without a terminal: no TERM, standard input from
# /dev/null, in a session of its own (no controlling terminal).
no_tty() { env -u TERM setsid "$@" < /dev/null; }

# need_icalendar: sets py to a python3 that has the icalendar package
# (python3-icalendar), with which the tests read calendars back.
need_icalendar() {
    py=python3
    "$py" -c 'import icalendar' 2> /dev/null || py=/usr/bin/python3
    "$py" -c 'import icalendar' 2> /dev/null || fail "python3 has no icalendar package (install python3-icalendar)"
}
