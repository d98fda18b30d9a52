#!/usr/bin/env bash
# The install of a build into a scratch DESTDIR: the files in their places,
# the manual page clean under both linters and rendered by man, the
# completions answering from the table of inputs, the library usable from
# its header and pkg-config file, the service unit verified and rated.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
src=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

dest=$scratch/dest
prefix=/opt/heliotab
DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || {
    cat "$scratch/install.log"; fail "cmake --install failed"; }
root=$dest$prefix

for f in bin/heliotab share/man/man1/heliotab.1 share/bash-completion/completions/heliotab \
    share/zsh/vendor-completions/_heliotab lib/systemd/system/heliotab.service \
    share/doc/heliotab/README.md share/doc/heliotab/copyright include/heliotab/heliotab.h \
    lib/libheliotab.so lib/cmake/heliotab/heliotabConfig.cmake lib/cmake/heliotab/heliotabTargets.cmake \
    lib/pkgconfig/heliotab.pc etc/heliotab/serve.conf lib/heliotab/heliotab-pages.so lib/heliotab/heliotab-serve.so \
    lib/heliotab/heliotab-fetch.so; do
    [ -e "$root/$f" ] || fail "the install lacks $f"
done
# Nothing lands outside the prefix.
outside=$(cd "$dest" && find . -type f ! -path ".$prefix/*")
[ -z "$outside" ] || fail "files outside the prefix: $outside"
grep -q "^prefix=$prefix\$" "$root/lib/pkgconfig/heliotab.pc" || fail "heliotab.pc does not name the prefix"

# The program loads the pages and the server from its own LIBDIR/heliotab
# only when a run uses them: a report links neither cairo nor X11.
bin=$root/bin/heliotab
linked=$(ldd "$bin")
! grep -q -E 'cairo|X11|xcb|ssl|curl|crypto' <<<"$linked" || fail "the program links what a report does not use: $linked"
station=(--utc 5 --season spring --year 1992)
dish=(87 "SAT 87W" "Wilkes-Barre" 41.07 76.2858 3)
(cd "$scratch" && "$bin" "${station[@]}" --pdf page.pdf "${dish[@]}") || fail "the installed program draws no page"
[ "$(head -c 5 "$scratch/page.pdf")" = "%PDF-" ] || fail "the installed program's page is not a PDF"
# Moved without its modules, it says which one it lacks and fails, though
# the current directory, the library path and the build tree's layout
# beside the current directory hold them.
lone=$scratch/lone
mkdir -p "$lone/bin" "$lone/cwd/lib" "$lone/lib"
cp "$bin" "$lone/bin/"
cp -r "$root/lib/heliotab" "$lone/cwd/lib/"
cp "$root"/lib/heliotab/*.so "$lone/cwd/"
while IFS='|' read -r module want args; do
    status=0
    err=$(cd "$lone/cwd" && LD_LIBRARY_PATH=$lone/cwd:$lone/cwd/lib/heliotab eval "\"\$lone/bin/heliotab\" $args" 2>&1 >/dev/null) ||
        status=$?
    [ "$status" = "$want" ] || fail "without $module, '$args' exits $status"
    grep -q "needs\? $module, which is not at $lone/lib/heliotab/$module; reinstall heliotab" <<<"$err" ||
        fail "without $module, '$args' says: $err"
done <<CASES
heliotab-pages.so|1|--utc 5 --season spring --year 1992 --svg out.svg 87 S W 41 76 3
heliotab-serve.so|1|serve --help
heliotab-fetch.so|2|--utc 5 --season spring --year 1992 --elements http://127.0.0.1:9/x.tle --offline --print 87 S W 41 76 3
CASES
[ ! -e "$lone/cwd/out.svg" ] || fail "a page was written without its module"
# A file in the module's place that is not one is refused, not run.
mkdir -p "$lone/lib/heliotab"
echo "not a module" >"$lone/lib/heliotab/heliotab-serve.so"
status=0
err=$("$lone/bin/heliotab" serve --help 2>&1 >/dev/null) || status=$?
[ "$status" = 1 ] && grep -q "needs $lone/lib/heliotab/heliotab-serve.so, which cannot be loaded: .*; reinstall heliotab" <<<"$err" ||
    fail "a broken heliotab-serve.so: status $status, $err"

# The manual page.
man=$root/share/man/man1/heliotab.1
lint=$(mandoc -Tlint -W warning "$man" 2>&1 || true)
[ -z "$lint" ] || fail "mandoc -Tlint: $lint"
lint=$(groff -man -ww -z "$man" 2>&1 || true)
[ -z "$lint" ] || fail "groff -ww: $lint"
page=$(MANWIDTH=80 man -l "$man" 2>/dev/null | col -b)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "STATION FILE" FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
    grep -q "^$section\$" <<<"$page" || fail "the manual page has no $section section"
done
# Every option of --help is in the page and in both completions.
bash_comp=$root/share/bash-completion/completions/heliotab
zsh_comp=$root/share/zsh/vendor-completions/_heliotab
for opt in $("$root/bin/heliotab" --help | grep -o -E '(^|[ [])--?[a-z][a-z-]*' | tr -d ' [' | sort -u); do
    grep -q -- "$opt" <<<"$page" || fail "the manual page lacks $opt"
    grep -q -- " $opt" "$bash_comp" || fail "the bash completion lacks $opt"
    grep -q -- "'$opt" "$zsh_comp" || fail "the zsh completion lacks $opt"
done
# And every option of serve --help.
for opt in $("$root/bin/heliotab" serve --help | grep -o -E '(^|[ [])--[a-z][a-z-]*' | tr -d ' [' | sort -u); do
    grep -q -- "$opt" <<<"$page" || fail "the manual page lacks serve's $opt"
    grep -q -- "$opt)" "$bash_comp" || fail "the bash completion lacks serve's $opt"
    grep -q -- "'$opt" "$zsh_comp" || fail "the zsh completion lacks serve's $opt"
done
# A range of the table shows in the page as the program takes it.
grep -q -- "--freq GHZ" <<<"$page" || fail "the page does not show --freq GHZ"
grep -A3 -- "--freq GHZ" <<<"$page" | grep -q "Range: 1 to 60; default 4" || fail "--freq's range is not the table's"

# The bash completion: word before the cursor, what is typed, one word
# that must be offered.
bash -n "$bash_comp" || fail "the bash completion does not parse"
touch "$scratch/elements.tle"
while IFS='|' read -r prev cur want; do
    got=$(cd "$scratch" && bash -c '
        compopt() { :; }
        source "$1"
        COMP_WORDS=(heliotab "$2" "$3"); COMP_CWORD=2
        [ -n "$2" ] || { COMP_WORDS=(heliotab "$3"); COMP_CWORD=1; }
        _heliotab
        printf "%s\n" "${COMPREPLY[@]}"' _ "$bash_comp" "$prev" "$cur")
    grep -qx -- "$want" <<<"$got" || fail "completing '$prev $cur' does not offer $want (got: $(head -5 <<<"$got" | tr '\n' ' '))"
done <<'CASES'
--tz|Europe/Ber|Europe/Berlin
--tz|America/New_|America/New_York
--tz|Europe/Brat|Europe/Bratislava
--season|f|fall
--model||precise
--pointing|m|mean
--elements|elem|elements.tle
--schedule|elem|elements.tle
|--fr|--from
|--min|--min-elevation
|se|serve
CASES

# The zsh completion, loaded by compinit in an interactive zsh and asked
# with a Tab: what is typed, one match that must be offered. Each case is
# a zsh of its own, and they run side by side; their answers are judged
# in order once all have ended.
command -v zsh >/dev/null || fail "zsh is not installed (scripts/deps.sh installs it)"
zsh -n "$zsh_comp" || fail "the zsh completion does not parse"
zsh_cases=()
while IFS='|' read -r line want; do
    n=${#zsh_cases[@]}
    (cd "$scratch" && timeout 60 zsh -f "$src/tests/install/zsh_complete.zsh" "$(dirname "$zsh_comp")" "$line") \
        >"$scratch/zsh.$n" 2>&1 &
    zsh_cases+=("$!|$line|$want")
done <<'CASES'
heliotab --season |spring
heliotab --season |fall
heliotab --tz Europe/Par|Europe/Paris
heliotab --tz Europe/Brat|Europe/Bratislava
heliotab --model |precise
heliotab --elements elem|elements.tle
heliotab --min|--min-elevation
heliotab serve --po|--port
heliotab se|serve
CASES
zsh_failed=""
for n in "${!zsh_cases[@]}"; do
    IFS='|' read -r pid line want <<<"${zsh_cases[n]}"
    status=0
    wait "$pid" || status=$?
    got=$(cat "$scratch/zsh.$n")
    if [ "$status" != 0 ]; then
        zsh_failed+="zsh could not complete '$line': $got; "
    elif ! grep -qx -- "$want" <<<"$got"; then
        zsh_failed+="zsh completing '$line' does not offer $want (got: $(head -5 <<<"$got" | tr '\n' ' ')); "
    fi
done
[ -z "$zsh_failed" ] || fail "$zsh_failed"

# The library from its installed header and pkg-config file.
cat >"$scratch/use.cpp" <<'CPP'
#include <heliotab/heliotab.h>
#include <cstdio>
int main()
{
    heliotab::request r;
    r.dish = {.location = "Wilkes-Barre", .lat = "41.07", .lng = "76.2858", .size = "3", .utc = "5"};
    r.satellite.longitude = "87";
    r.season = {.half = "spring", .year = 1992};
    const heliotab::season_report s = heliotab::season(r);
    std::printf("%zu %.2f\n", s.rows.size(), s.pointing.azimuth);
    r.model.freq = "99";
    try {
        heliotab::season(r);
    } catch (const heliotab::input_error& e) {
        std::printf("%s\n", e.what());
    }
}
CPP
flags=$(PKG_CONFIG_PATH=$root/lib/pkgconfig PKG_CONFIG_SYSROOT_DIR=$dest pkg-config --cflags --libs heliotab)
g++ -std=c++20 -Wall -Wextra -Werror -o "$scratch/use" "$scratch/use.cpp" $flags || fail "a program on the installed library does not build"
out=$(LD_LIBRARY_PATH=$root/lib "$scratch/use")
[ "$out" = "11 196.07
freq: '99' is out of range; give the receive frequency in GHz, from 1 to 60" ] || fail "the library program said: $out"

# And from its CMake package, as find_package(heliotab) finds it.
mkdir "$scratch/cmake_use"
cp "$scratch/use.cpp" "$scratch/cmake_use/"
cat >"$scratch/cmake_use/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(use CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(heliotab 1.0 REQUIRED)
add_executable(use use.cpp)
target_link_libraries(use PRIVATE heliotab::heliotab)
CMAKE
(cmake -S "$scratch/cmake_use" -B "$scratch/cmake_use/b" -DCMAKE_PREFIX_PATH="$root" &&
    cmake --build "$scratch/cmake_use/b") >"$scratch/cmake_use.log" 2>&1 ||
    { cat "$scratch/cmake_use.log"; fail "find_package(heliotab) does not give a program that builds"; }
[ "$(LD_LIBRARY_PATH=$root/lib "$scratch/cmake_use/b/use")" = "$out" ] || fail "the CMake-built program differs"

# The service unit, pointing at the installed program.
unit=$scratch/heliotab.service
sed "s|/usr/bin/heliotab|$root/bin/heliotab|" "$root/lib/systemd/system/heliotab.service" >"$unit"
grep -q "^ExecStart=/usr/bin/heliotab serve --config /etc/heliotab/serve.conf\$" \
    "$root/lib/systemd/system/heliotab.service" || fail "the unit does not serve /etc/heliotab/serve.conf"
v=$(systemd-analyze verify --man=no "$unit" 2>&1) || fail "systemd-analyze verify: $v"
[ -z "$v" ] || fail "systemd-analyze verify: $v"
rating=$(systemd-analyze security --offline=true "$unit" | grep "Overall exposure level")
grep -q -E "level for heliotab.service: [0-9.]+ (OK|SAFE|MEDIUM)" <<<"$rating" || fail "security: $rating"

# The installed configuration is one the server takes.
"$root/bin/heliotab" serve --config "$root/etc/heliotab/serve.conf" --help >/dev/null ||
    fail "the installed serve.conf is refused"
echo "ok: $rating"
