#!/usr/bin/env bash
# scripts/layers.sh on small source trees: what it lets through, and that
# it fails, naming the culprit, on an include from above, on a folder that
# the order does not place and on an include that climbs out of a folder.
set -u
check="$(dirname "$0")/../../scripts/layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# tree NAME FILE=CONTENT...: a fresh tree with the order low, mid, high.
tree() {
    local dir="$work/$1"
    shift
    mkdir -p "$dir"
    printf '# lowest first\nlow\nmid\n\nhigh   # the top\nabsent\n' >"$dir/layers.txt"
    for spec in "$@"; do
        mkdir -p "$dir/$(dirname "${spec%%=*}")"
        printf '%b\n' "${spec#*=}" >"$dir/${spec%%=*}"
    done
}

# expect NAME STATUS [TEXT]: runs the check on tree NAME; wants that status
# and, when given, TEXT in its output.
expect() {
    local out status
    out=$(bash "$check" "$work/$1" 2>&1)
    status=$?
    if [ "$status" != "$2" ] || { [ -n "${3:-}" ] && ! grep -qF -- "$3" <<<"$out"; }; then
        echo "FAIL: $1: status $status, wanted $2${3:+ with \"$3\"}; said: $out"
        failed=1
    else
        echo "ok: $1"
    fi
}

tree downward "low/a.h=#pragma once" \
    "mid/b.h=#include \"low/a.h\"\n#include \"b_part.h\"\n#include <vector>" \
    "high/c.cpp=#include \"mid/b.h\"\n  #  include \"low/a.h\"\n#include \"high/c.h\""
expect downward 0

tree upward "low/a.h=#include \"mid/b.h\"" "mid/b.h=#pragma once"
expect upward 1 'src/low/a.h:1: includes "mid/b.h": mid stands above low'

tree deep_upward "mid/sub/x.cpp=// x\n#include \"high/c.h\"" "high/c.h=#pragma once"
expect deep_upward 1 'src/mid/sub/x.cpp:2: includes "high/c.h": high stands above mid'

tree unknown_folder "low/a.h=#pragma once" "extra/e.h=#include \"low/a.h\""
expect unknown_folder 1 "src/extra: a folder that layers.txt does not place"

tree unknown_include "mid/b.h=#include \"elsewhere/e.h\""
expect unknown_include 1 'includes "elsewhere/e.h": elsewhere is not a folder of layers.txt'

tree climbing "low/a.h=#include \"../high/c.h\"" "high/c.h=#pragma once"
expect climbing 1 'src/low/a.h:1: includes "../high/c.h"'

tree commented "low/a.h=// #include \"high/c.h\" is not wanted here\n#include \"low/b.h\" // \"high/c.h\""
expect commented 0

[ "$failed" = 0 ] || exit 1
echo "all passed"
