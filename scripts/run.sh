#!/usr/bin/env bash
# Installs what is missing, builds the game optimised and runs it from bin/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DVESPERKIN_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target vesperkin -j "$(nproc)"
cd "$root/bin"
exec ./vesperkin "$@"
