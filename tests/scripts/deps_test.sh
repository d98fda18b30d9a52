#!/usr/bin/env bash
# scripts/deps.sh against stand-ins for dpkg-query, apt-get, id and sudo:
# which packages it takes for missing, that it installs only those, and that
# apt-get runs without questions also through sudo, whose clean environment
# drops what the caller exported.
set -u
deps="$(dirname "$0")/../../scripts/deps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# The script beside a package list of its own, as it finds its list.
mkdir "$work/scripts" "$work/bin"
cp "$deps" "$work/scripts/deps.sh"
printf '# test list\npresent\nremoved  # configuration files only\n\nunknown\nalso-present' \
    >"$work/scripts/packages.txt"   # no newline after the last name

cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/bash
case "${@: -1}" in
    present|also-present) echo installed ;;
    removed) echo config-files ;;
    *) echo "dpkg-query: no packages found matching ${@: -1}" >&2; exit 1 ;;
esac
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get $* frontend=${DEBIAN_FRONTEND:-unset} sudo=${IN_SUDO:-no}" >>"$LOG"
STUB
cat >"$work/bin/id" <<'STUB'
#!/bin/bash
echo "$FAKE_UID"
STUB
cat >"$work/bin/sudo" <<'STUB'
#!/bin/bash
exec env -i PATH="$PATH" LOG="$LOG" IN_SUDO=yes "$@"
STUB
chmod +x "$work/bin"/*

# A PATH of the stand-ins but sudo, and the few tools the script uses.
mkdir "$work/nosudo"
for f in "$work/bin"/*; do [ "$(basename "$f")" = sudo ] || ln -s "$f" "$work/nosudo/"; done
for t in dirname grep env; do ln -s "$(command -v "$t")" "$work/nosudo/"; done

# run UID [nosudo]: the script with the stand-ins first on PATH.
run() {
    rm -f "$work/log"
    local path="$work/bin:$PATH"
    [ -z "${2:-}" ] || path="$work/nosudo"
    out=$(PATH="$path" LOG="$work/log" FAKE_UID="$1" /bin/bash "$work/scripts/deps.sh" 2>&1)
    status=$?
    log=$(cat "$work/log" 2>/dev/null)
}

check() {
    if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1: status $status; said: $out; apt-get: $log"; failed=1; fi
}

install_line="apt-get install -y -qq removed unknown"

run 0
check "as root: the missing and the removed are installed, without questions" \
    '[ $status = 0 ] && grep -qxF "$install_line frontend=noninteractive sudo=no" <<<"$log" && grep -q "^apt-get update" <<<"$log"'

run 1000
check "as a user: through sudo, still without questions" \
    '[ $status = 0 ] && grep -qxF "$install_line frontend=noninteractive sudo=yes" <<<"$log"'

run 1000 nosudo
check "as a user without sudo: says what to install, installs nothing" \
    '[ $status = 1 ] && [ -z "$log" ] && grep -qF "removed unknown" <<<"$out"'

printf 'present\nalso-present\n' >"$work/scripts/packages.txt"
run 1000
check "all there: nothing installed, nothing said" '[ $status = 0 ] && [ -z "$log" ] && [ -z "$out" ]'

[ "$failed" = 0 ] || exit 1
echo "all passed"
