#!/usr/bin/env bash
# build-deb.sh BUILD_DIR: builds the game optimised, with Debian's hardening
# flags, and makes BUILD_DIR/vesperkin_VERSION_amd64.deb with CPack.
# Needs what scripts/install-deps.sh installs; scripts/package.sh also checks
# the package.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mkdir -p "${1:?usage: build-deb.sh BUILD_DIR}"
build="$(cd "$1" && pwd)"
# From the source folder, so the flags map its path to "." in the program.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVESPERKIN_PACKAGE=ON -DVESPERKIN_TESTS=OFF -DVESPERKIN_CONTENT=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target vesperkin vesperkin_package_documents
rm -f "$build"/vesperkin_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/vesperkin_*.deb
