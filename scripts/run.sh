#!/usr/bin/env bash
# Builds Heliotab if needed and starts it in this terminal; arguments are
# passed on to the program.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target heliotab >/dev/null
exec "$top/build/heliotab" "$@"
