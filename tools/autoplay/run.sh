#!/usr/bin/env bash
# Builds the autoplay optimised and runs it from bin/ with the real content.
# Arguments go to the autoplay (see README.md); without a display it runs
# under a virtual one. Set AUTOPLAY_BUILD=asan for the sanitizer build, run
# with the test command's sanitizer settings; AUTOPLAY_PROGRAM=FILE runs that
# autoplay program instead of building one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
if [ "${AUTOPLAY_BUILD:-release}" = asan ]; then
  build="$root/build/autoplay-asan"
  configure=(-DCMAKE_BUILD_TYPE=Debug -DVESPERKIN_SANITIZE=ON)
  # As tests/CMakeLists.txt gives them: the leaks that system libraries leave
  # at exit are suppressed (tests/lsan.supp), and the leak check does not
  # crash on the GL driver's thread-local blocks.
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}"
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}"
else
  build="$root/build/autoplay"
  configure=(-DCMAKE_BUILD_TYPE=Release)
fi
program="${AUTOPLAY_PROGRAM:-}"
if [ -z "$program" ]; then
  "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$build" "${configure[@]}" -DVESPERKIN_TESTS=OFF \
    -DVESPERKIN_CONTENT=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target vesperkin_autoplay >/dev/null
  program="$build/tools/autoplay/vesperkin_autoplay"
fi
export ALSOFT_CONF="${ALSOFT_CONF:-$root/tests/alsoft-null.conf}"
cd "$root/bin"
if [ -n "${DISPLAY:-}" ]; then
  exec "$program" "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" "$program" "$@"
