#!/usr/bin/env bash
# Builds build/package/vesperkin_VERSION_amd64.deb from this checkout, then
# checks it with the tools Debian's packagers use. Stops at the first
# problem: a lintian error, an invalid desktop entry or metainfo.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh" lintian desktop-file-utils appstream
build="$root/build/package"
deb="$("$root/packaging/build-deb.sh" "$build" | tail -n 1)"
desktop-file-validate "$root/packaging/vesperkin.desktop"
appstreamcli validate --no-net "$build/packaging/vesperkin.metainfo.xml"
lintian "$deb"
echo "$deb"
