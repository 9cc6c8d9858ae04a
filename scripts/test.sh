#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test under a virtual X display,
# with OpenAL's null driver so no sound card is needed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="$root/build/test"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVESPERKIN_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
# The package test packs an optimised build of the game in a folder of its
# own: built here with the rest, so that the test only packs, unpacks and runs.
if ctest --test-dir "$build" -N "$@" | grep ': Package\.DebianPackage$' >/dev/null; then
  "$root/packaging/build-deb.sh" "$build/package" >/dev/null
fi
export ALSOFT_CONF="$root/tests/alsoft-null.conf"
# -noreset: by default Xvfb resets whenever its last client leaves, and while
# it resets it refuses new clients. With tests in parallel one test's exit
# could land just as another opened its window: "Failed to open X11 display".
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" \
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
