#!/usr/bin/env bash
# Builds the TMX reader's fuzz target with clang and runs it for the given number of seconds
# (default 600) on one worker. New inputs collect in build/fuzz/corpus, findings in
# build/fuzz/artifacts; the seeds in tests/fixtures/tmx-corpus are only read.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${1:-600}"
build="$root/build/fuzz"
"$root/scripts/install-deps.sh" clang libclang-rt-14-dev
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVESPERKIN_FUZZ=ON -DVESPERKIN_TESTS=OFF >/dev/null
cmake --build "$build" --target tmx_fuzzer -j 2
mkdir -p "$build/corpus" "$build/artifacts"
"$build/tools/fuzz/tmx_fuzzer" "$build/corpus" "$root/tests/fixtures/tmx-corpus" \
  "$root/tests/fixtures/tiled" \
  -dict="$root/tools/fuzz/tmx.dict" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
  -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/"
