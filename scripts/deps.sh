#!/usr/bin/env bash
# Installs whichever of the packages in scripts/packages.txt this Debian
# machine lacks (as root, or through sudo). Does nothing when all are there.
set -euo pipefail
list="$(dirname "$0")/packages.txt"
missing=()
while read -r p; do
    case "$p" in ''|'#'*) continue ;; esac
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done <"$list"
[ ${#missing[@]} -eq 0 ] && exit 0
if ! command -v apt-get >/dev/null 2>&1; then
    echo "heliotab: these packages are missing and there is no apt-get to install them: ${missing[*]}" >&2
    exit 1
fi
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq "${missing[@]}"
