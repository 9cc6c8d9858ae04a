#!/usr/bin/env bash
# Builds the benchmarks in Release without sanitizers and runs them.
# Extra arguments go to Google Benchmark (e.g. --benchmark_filter=Step).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
"$root/scripts/install-deps.sh"
build="$root/build/bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVESPERKIN_SANITIZE=OFF \
  -DVESPERKIN_TESTS=OFF -DVESPERKIN_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target tile_draw_bench net_bench sim_bench particle_draw_bench
"$build/tools/bench/net_bench" "$@"
"$build/tools/bench/sim_bench" "$@"
# The drawing benchmarks need a display; a virtual one serves.
for drawing in tile_draw_bench particle_draw_bench; do
  if [[ -n "${DISPLAY:-}" ]]; then
    "$build/tools/bench/$drawing" "$@"
  else
    xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$build/tools/bench/$drawing" "$@"
  fi
done
