#!/usr/bin/env bash
# check-lobby-package.sh BUILD_DIR: builds the lobby's .deb in BUILD_DIR as
# scripts/package.sh does, unpacks it into a temporary root and checks its
# files, its hardened unit, and that the unpacked lobby starts on loopback
# with its shipped settings and stops on SIGTERM.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:?usage: check-lobby-package.sh BUILD_DIR}"
deb="$("$root/packaging/lobby/build-lobby-deb.sh" "$build" | tail -n 1)"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

version="$(dpkg-deb -f "$deb" Version)"
[ "$(basename "$deb")" = "vesperkin-lobby_${version}_amd64.deb" ] || fail "package file $deb"
[ "$(dpkg-deb -f "$deb" Package)" = vesperkin-lobby ] || fail "package name"
depends="$(dpkg-deb -f "$deb" Depends)"
[[ "$depends" == *libtomlplusplus* ]] || fail "Depends lacks toml++: $depends"
# Neither the game nor its window, drawing or sound.
[[ "$depends" != *sfml* && "$depends" != *sdl* && "$depends" != *vesperkin* ]] ||
  fail "Depends has the game's libraries: $depends"

unpacked="$(mktemp -d)"
lobby_pid=
cleanup() {
  [ -z "$lobby_pid" ] || kill "$lobby_pid" 2>/dev/null || true
  rm -rf "$unpacked"
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$unpacked"
dpkg-deb -e "$deb" "$unpacked/DEBIAN"
cd "$unpacked"

for file in usr/bin/vesperkin-lobby etc/vesperkin-lobby/lobby.toml \
  lib/systemd/system/vesperkin-lobby.service usr/share/man/man8/vesperkin-lobby.8.gz \
  usr/share/doc/vesperkin-lobby/copyright usr/share/doc/vesperkin-lobby/changelog.gz; do
  [ -f "$file" ] || fail "missing $file"
done
grep -qx /etc/vesperkin-lobby/lobby.toml DEBIAN/conffiles || fail "the settings are no conffile"
# Installing it starts nothing: no maintainer scripts enable the unit.
for script in preinst postinst prerm postrm; do
  [ ! -e "DEBIAN/$script" ] || fail "DEBIAN/$script would run on installing"
done

unit=lib/systemd/system/vesperkin-lobby.service
for line in 'DynamicUser=yes' 'NoNewPrivileges=yes' 'ProtectSystem=strict' 'ProtectHome=yes' \
  'PrivateTmp=yes' 'PrivateDevices=yes' 'RestrictAddressFamilies=AF_INET AF_INET6' \
  'CapabilityBoundingSet=' 'ExecStart=/usr/bin/vesperkin-lobby --config /etc/vesperkin-lobby/lobby.toml'; do
  grep -qxF "$line" "$unit" || fail "$unit lacks $line"
done
lobby="$unpacked/usr/bin/vesperkin-lobby"
[[ "$("$lobby" --help)" == "usage: vesperkin-lobby"* ]] || fail "--help"
# The shipped settings as they are, but on loopback and a free port.
sed -e 's/^address = .*/address = "127.0.0.1"/' -e 's/^port = .*/port = 0/' \
  etc/vesperkin-lobby/lobby.toml >"$unpacked/loopback.toml"
"$lobby" --config "$unpacked/loopback.toml" >"$unpacked/out" 2>&1 &
lobby_pid=$!
for _ in $(seq 50); do
  grep -q 'listening on 127.0.0.1:' "$unpacked/out" && break
  sleep 0.1
done
grep -q 'listening on 127.0.0.1:' "$unpacked/out" || fail "the lobby did not start: $(cat "$unpacked/out")"
kill -TERM "$lobby_pid"
wait "$lobby_pid" || fail "the lobby did not stop cleanly on SIGTERM: $(cat "$unpacked/out")"
lobby_pid=

if [ "$failures" -ne 0 ]; then
  echo "$failures problems in $deb" >&2
  exit 1
fi
echo "$deb: all files there; the unpacked lobby runs"
