#!/usr/bin/env bash
# Installs whichever of the packages in scripts/packages.txt this Debian
# machine lacks (as root, or through sudo). Does nothing when all are there.
set -euo pipefail
list="$(dirname "$0")/packages.txt"
missing=()
while IFS= read -r line || [ -n "$line" ]; do
    p=${line%%#*}                 # a comment may follow a name
    p=${p//[[:space:]]/}
    [ -n "$p" ] || continue
    # Installed means installed: a package removed with its configuration
    # files left behind is still known to dpkg, but missing.
    dpkg-query -W -f='${db:Status-Status}\n' "$p" 2>/dev/null | grep -x installed >/dev/null || missing+=("$p")
done <"$list"
[ ${#missing[@]} -eq 0 ] && exit 0
if ! command -v apt-get >/dev/null 2>&1; then
    echo "heliotab: these packages are missing and there is no apt-get to install them: ${missing[*]}" >&2
    exit 1
fi
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "heliotab: these packages are missing; install them as root: ${missing[*]}" >&2
        exit 1
    fi
    as_root=(sudo)
fi
echo "installing: ${missing[*]}"
# Through env, so that sudo's cleaned environment keeps it too: without it
# tzdata stops to ask for a time zone.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
