#!/usr/bin/env bash
# build-lobby-deb.sh BUILD_DIR: builds the lobby optimised, with Debian's
# hardening flags, and makes BUILD_DIR/vesperkin-lobby_VERSION_amd64.deb with
# CPack: a package of its own, apart from the game's.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
mkdir -p "${1:?usage: build-lobby-deb.sh BUILD_DIR}"
build="$(cd "$1" && pwd)"
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
rm -f "$build"/vesperkin-lobby_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/vesperkin-lobby_*.deb
