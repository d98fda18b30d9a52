#!/usr/bin/env bash
# Checks the shape of the source tree: every folder under SRC_DIR is placed
# in SRC_DIR/layers.txt, and every file in a folder includes (#include "...")
# only from its own folder and from the folders listed before it there.
# Prints one line for each thing wrong and exits 1; silent and 0 when all is
# well.
#   scripts/layers.sh [SRC_DIR]      (default: the src/ beside this script)
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
order="$src/layers.txt"
[ -f "$order" ] || { echo "no $order"; exit 1; }

declare -A rank
n=0
while IFS= read -r line || [ -n "$line" ]; do
    name=${line%%#*}
    name=${name//[[:space:]]/}
    [ -n "$name" ] || continue
    rank[$name]=$n
    n=$((n + 1))
done <"$order"

bad=0
for dir in "$src"/*/; do
    [ -d "$dir" ] || continue
    folder=$(basename "$dir")
    if [ -z "${rank[$folder]+set}" ]; then
        echo "src/$folder: a folder that layers.txt does not place; add it there"
        bad=1
        continue
    fi
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        lineno=${rest%%:*}
        [[ ${rest#*:} =~ include[[:space:]]*\"([^\"]+)\" ]] || continue
        inc=${BASH_REMATCH[1]}
        where="src/${file#"$src"/}:$lineno"
        if [[ $inc == *..* ]]; then
            echo "$where: includes \"$inc\": name the folder instead of climbing out of one"
            bad=1
            continue
        fi
        [[ $inc == */* ]] || continue   # a file beside this one
        to=${inc%%/*}
        if [ -z "${rank[$to]+set}" ]; then
            echo "$where: includes \"$inc\": $to is not a folder of layers.txt"
            bad=1
        elif [ "${rank[$to]}" -gt "${rank[$folder]}" ]; then
            echo "$where: includes \"$inc\": $to stands above $folder"
            bad=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$dir" || true)
done
exit $bad
