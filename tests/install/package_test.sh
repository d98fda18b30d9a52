#!/usr/bin/env bash
# The Debian package of a build: made by cpack, its Depends found from the
# libraries it links, its files in Debian's places, the service shipped
# disabled, and lintian finding no error.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
lintian_pid=
# A check that fails ends the lintian run still reading the package.
trap '[ -z "$lintian_pid" ] || { kill "$lintian_pid" 2>/dev/null || true; wait "$lintian_pid" || true; }; rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# cpack first makes sure the build is up to date, a walk of the whole tree
# that make does faster with a few jobs.
(cd "$build" && MAKEFLAGS=-j4 cpack -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log"; fail "cpack failed"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$scratch/heliotab_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$scratch")"
# lintian, the longest step, reads the package while the checks below do.
lintian --no-tag-display-limit "$deb" >"$scratch/lintian.log" 2>/dev/null &
lintian_pid=$!

depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for lib in libc6 libstdc++6 liberfa1 libcairo2 libdate-tz3 python3; do
    grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/heliotab ./usr/share/man/man1/heliotab.1.gz ./usr/share/doc/heliotab/copyright \
    ./usr/share/doc/heliotab/changelog.gz ./usr/lib/systemd/system/heliotab.service ./etc/heliotab/serve.conf \
    ./usr/share/bash-completion/completions/heliotab ./usr/share/zsh/vendor-completions/_heliotab \
    ./usr/include/heliotab/heliotab.h ./usr/lib/pkgconfig/heliotab.pc \
    ./usr/lib/heliotab/heliotab-pages.so ./usr/lib/heliotab/heliotab-serve.so ./usr/lib/heliotab/heliotab-fetch.so; do
    grep -qx -- "$f" <<<"$files" || fail "the package lacks $f"
done
grep -q '^./usr/lib/python3/dist-packages/heliotab/_heliotab\..*\.so$' <<<"$files" ||
    fail "the package lacks the Python module"
# Disabled: no link into a target's wants, no maintainer script that starts it.
! grep -q "\.wants/" <<<"$files" || fail "the package enables the service"
# Every program the unit runs is the package's own, or comes from a package
# it depends on or one every Debian system has (Essential).
unit=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/systemd/system/heliotab.service)
for cmd in $(sed -n 's/^Exec[A-Za-z]*=[-+!@:]*\([^ ]*\).*/\1/p' <<<"$unit" | sort -u); do
    grep -qx -- ".$cmd" <<<"$files" && continue
    owner=$(dpkg -S "$cmd" 2>/dev/null || dpkg -S "/usr$cmd" 2>/dev/null || true)
    owner=${owner%%:*}
    [ -n "$owner" ] || fail "the unit runs $cmd, which no package here holds"
    grep -qxF "$owner" <<<"$names" && continue
    [ "$(dpkg-query -W -f '${Essential}' "$owner")" = yes ] ||
        fail "the unit runs $cmd of $owner, which the package does not depend on: $depends"
done

dpkg-deb -e "$deb" "$scratch/control"
! grep -q -s systemctl "$scratch/control/postinst" || fail "postinst runs systemctl"
grep -qx /etc/heliotab/serve.conf "$scratch/control/conffiles" || fail "serve.conf is not a conffile"
grep -q "^prefix=/usr\$" <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/pkgconfig/heliotab.pc) ||
    fail "the package's heliotab.pc does not name /usr"

wait "$lintian_pid" || true
lintian_pid=
report=$(cat "$scratch/lintian.log")
errors=$(grep '^E:' <<<"$report" || true)
[ -z "$errors" ] || fail "lintian: $errors"
echo "ok: $(basename "$deb"), lintian: $(grep -c '^W:' <<<"$report" || true) warnings, no error"
