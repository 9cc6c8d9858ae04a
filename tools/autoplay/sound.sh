#!/usr/bin/env bash
# Plays one match at the pace of the wall clock with OpenAL Soft writing
# everything it plays to a WAV file, then reports the recording's peak level,
# its clipped samples and how much of it is silent after the music starts.
# Fails on any clipped sample. The run plays music and effects at volume 100.
# Usage: tools/autoplay/sound.sh [recording.wav]   (default build/autoplay-sound.wav)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
wave="$(realpath -m "${1:-$root/build/autoplay-sound.wav}")"
mkdir -p "$(dirname "$wave")"
conf="$(mktemp)"
trap 'rm -f "$conf"' EXIT
printf 'drivers = wave\n[wave]\nfile = %s\n' "$wave" >"$conf"
ALSOFT_CONF="$conf" "$root/tools/autoplay/run.sh" --no-draw --realtime --matches 1 --seed 1 --check
ALSOFT_CONF="$root/tests/alsoft-null.conf" "$root/tools/autoplay/run.sh" --wave-summary "$wave"
