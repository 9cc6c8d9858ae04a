#!/usr/bin/env bash
# Builds the autoplay optimised and runs it from bin/ with the real content.
# Arguments go to the autoplay (see README.md); without a display it runs
# under a virtual one. Set AUTOPLAY_BUILD=asan for the sanitizer build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
"$root/scripts/install-deps.sh"
if [ "${AUTOPLAY_BUILD:-release}" = asan ]; then
  build="$root/build/autoplay-asan"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVESPERKIN_SANITIZE=ON \
    -DVESPERKIN_TESTS=OFF -DVESPERKIN_CONTENT=OFF >/dev/null
else
  build="$root/build/autoplay"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVESPERKIN_TESTS=OFF \
    -DVESPERKIN_CONTENT=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target vesperkin_autoplay >/dev/null
export ALSOFT_CONF="${ALSOFT_CONF:-$root/tests/alsoft-null.conf}"
cd "$root/bin"
if [ -n "${DISPLAY:-}" ]; then
  exec "$build/tools/autoplay/vesperkin_autoplay" "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" \
  "$build/tools/autoplay/vesperkin_autoplay" "$@"
