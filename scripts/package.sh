#!/usr/bin/env bash
# Builds build/package/vesperkin_VERSION_amd64.deb from this checkout, and
# the lobby's own build/package-lobby/vesperkin-lobby_VERSION_amd64.deb, then
# checks them with the tools Debian's packagers use. Stops at the first
# problem: a lintian error, an invalid desktop entry or metainfo.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh" lintian desktop-file-utils appstream
build="$root/build/package"
deb="$("$root/packaging/build-deb.sh" "$build" | tail -n 1)"
desktop-file-validate "$root/packaging/vesperkin.desktop"
appstreamcli validate --no-net "$build/packaging/vesperkin.metainfo.xml"
lintian "$deb"
lobby="$("$root/packaging/lobby/build-lobby-deb.sh" "$root/build/package-lobby" | tail -n 1)"
lintian "$lobby"
echo "$deb"
echo "$lobby"
