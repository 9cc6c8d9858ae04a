#!/usr/bin/env bash
# Builds the content generator and rewrites the pictures and sounds it owns under assets/.
# assets/Map.tmx is the level designer's file and is never touched.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
"$root/scripts/install-deps.sh"
build="$root/build/content"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVESPERKIN_TESTS=OFF \
  -DVESPERKIN_CONTENT=ON >/dev/null
cmake --build "$build" -j2 --target make_content
# The fonts are set through the graphics library, which wants a display.
if [ -n "${DISPLAY:-}" ]; then
  "$build/tools/content/make_content" "$root/assets"
else
  xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp" "$build/tools/content/make_content" "$root/assets"
fi
