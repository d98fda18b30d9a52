#!/usr/bin/env bash
# The Debian package on a clean Debian: a minimal system made by debootstrap
# in FOLDER (kept for the next run), the package installed there with
# apt-get from its mirror, then the program, its reports, the manual page,
# the Python module, both completions and the service unit tried inside it.
# A manual check, as root, with the package mirror at hand; it takes minutes.
#   scripts/clean_debian_check.sh BUILD_DIR FOLDER [SUITE [MIRROR]]
# FOLDER is new or empty the first time; debootstrap fills FOLDER/base.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 BUILD_DIR FOLDER [SUITE [MIRROR]]" >&2; exit 2; }
build=$(cd "$1" && pwd)
root=$2
suite=${3:-bookworm}
mirror=${4:-http://deb.debian.org/debian}
src=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run it as root: debootstrap and chroot need it"
command -v debootstrap >/dev/null || fail "debootstrap is not installed (apt-get install debootstrap)"

# FOLDER/base is the system debootstrap made, kept for the next run; each
# run installs into a fresh copy of it, FOLDER/run, so that nothing an
# earlier run installed can stand in for a missing dependency.
if [ -e "$root" ] && [ -n "$(ls -A "$root")" ] && [ ! -f "$root/base/etc/debian_version" ]; then
    fail "$root is not empty and holds no earlier run's system; give an empty or new folder"
fi
if [ ! -f "$root/base/etc/debian_version" ]; then
    echo "== debootstrap --variant=minbase $suite $root/base $mirror"
    debootstrap --variant=minbase "$suite" "$root/base" "$mirror"
fi
folder=$(cd "$root" && pwd)
root=$folder/run
if findmnt -rn -o TARGET | grep -q "^$root\(/\|\$\)"; then
    fail "something is still mounted under $root: unmount it first"
fi
rm -rf "$root"
cp -a "$folder/base" "$root"

mounted=()
cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; --i)); do umount "${mounted[i]}" || true; done
    rm -f "$root/usr/sbin/policy-rc.d"
}
trap cleanup EXIT
for m in proc sys dev dev/pts; do
    mountpoint -q "$root/$m" && continue
    case $m in
    proc) mount -t proc proc "$root/proc" ;;
    sys) mount -t sysfs sys "$root/sys" ;;
    *) mount --bind "/$m" "$root/$m" ;;
    esac
    mounted+=("$root/$m")
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Nothing installed in the chroot starts a service.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=heliotab_${version}_$(dpkg --print-architecture).deb
echo "== cpack -G DEB"
(cd "$build" && cpack -G DEB -B "$build" >/dev/null) || fail "cpack failed"
cp "$build/$deb" "$root/root/"
cp "$src/tests/install/zsh_complete.zsh" "$root/root/"

in_root() {
    echo "== $1"
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive /bin/bash -c "cd /root || exit 1; $1"
}
in_root "apt-get update -qq && apt-get install -y ./$deb" || fail "the package does not install"
station='87 Galaxy Wilkes-Barre 41.07 76.2858 3'
in_root "heliotab --version"
in_root "heliotab --season spring --year 2027 --tz America/New_York --print $station >season.txt && head -20 season.txt"
in_root "heliotab --season spring --year 2027 --json $station >season.json && head -c 400 season.json && echo"
in_root "heliotab --season spring --year 2027 --pdf season.pdf $station && head -c 8 season.pdf && echo"
in_root "python3 -c 'import heliotab; print(heliotab.season(sat_lng=87, lat=41.07, lng=76.2858, size=3, season=\"spring\", year=2027).to_json()[:80])'"
# The server on the installed configuration, on a free loopback port.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
in_root "heliotab serve --config /etc/heliotab/serve.conf --port $port --exit-after 20 & pid=\$!
    python3 - <<'PY' || { kill \$pid; exit 1; }
import time, urllib.request
url = 'http://127.0.0.1:$port/api/season?sat_lng=87&lat=41.07&lng=76.2858&size=3&season=spring&year=2027'
for _ in range(100):
    try:
        print(urllib.request.urlopen(url, timeout=5).read()[:60].decode())
        break
    except OSError:
        time.sleep(0.1)
else:
    raise SystemExit('the server did not answer')
PY
    kill -TERM \$pid && wait \$pid && echo \"serve stopped cleanly on SIGTERM\""

# What a user adds to read the manual, press Tab and run services.
in_root "apt-get install -y -qq man-db bash-completion zsh systemd >/dev/null"
in_root "MANWIDTH=80 MANPAGER=cat man heliotab >man.txt && head -12 man.txt"
in_root 'source /usr/share/bash-completion/bash_completion; _completion_loader heliotab; complete -p heliotab &&
    for line in "--tz Europe/" "--season "; do
        set -- $line; COMP_WORDS=(heliotab "$1" "${2:-}"); COMP_CWORD=2
        _heliotab heliotab "${2:-}" "$1"
        echo "heliotab $line: ${#COMPREPLY[@]} matches: ${COMPREPLY[*]:0:8}"
    done'
in_root 'for line in "heliotab --season " "heliotab --tz Europe/Par"; do
        echo "$line: $(zsh -f zsh_complete.zsh /usr/share/zsh/vendor-completions "$line" | tr "\n" " ")"
    done'
in_root "systemd-analyze verify --man=no /usr/lib/systemd/system/heliotab.service && echo verified"
in_root "systemd-analyze security --offline=true /usr/lib/systemd/system/heliotab.service | tail -1"
in_root "systemctl is-enabled heliotab.service || true"
echo "ok: $deb installs and runs on a clean $suite"
