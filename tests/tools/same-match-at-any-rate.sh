#!/usr/bin/env bash
# The same seed plays the same match at any display rate: the autoplay's
# reports agree line for line (the display frame count and the timings
# aside) and so do their world checksums. Run from bin/ with the autoplay
# program as the first argument.
set -euo pipefail
program="$1"
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for fps in 30 60 144 240; do
  "$program" --no-draw --seed 7 --matches 1 --stop-after 30 --fps "$fps" "$@" |
    grep -v -e '^display frames' -e '^start-up' -e '^game time' -e '^memory after' \
      >"$work/$fps.txt"
done
grep -q '^final checksum [0-9a-f]\{16\}$' "$work/60.txt"
grep '^final checksum' "$work/60.txt"
for fps in 30 144 240; do
  diff -u "$work/60.txt" "$work/$fps.txt"
done
echo "the same match at 30, 60, 144 and 240 frames a second"
