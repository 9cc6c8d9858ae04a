#!/usr/bin/env bash
# Builds the autoplay and the game optimised and runs the flooded networked
# match (tests/tools/net-match.sh, mode flood-realtime unless given): two
# autoplay processes play a 60 s match at the pace of the wall clock while
# tools/flood/flood.py floods the host's loopback port. Without a display it
# runs under a virtual one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
mode="${1:-flood-realtime}"
build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
nice cmake --build "$build" -j 8 --target vesperkin_autoplay vesperkin >/dev/null
export ALSOFT_CONF="${ALSOFT_CONF:-$root/tests/alsoft-null.conf}"
cd "$root/bin"
run=(bash "$root/tests/tools/net-match.sh" "$build/tools/autoplay/vesperkin_autoplay"
  "$build/vesperkin" "$mode")
if [ -n "${DISPLAY:-}" ]; then
  exec "${run[@]}"
fi
exec xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp -noreset" "${run[@]}"
