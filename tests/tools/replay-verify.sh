#!/usr/bin/env bash
# A match recorded through the autoplay verifies, also with a pause press
# put into it; one changed input record
# makes verification name the first checked frame after it; a replay cut
# short, one of another level content, one of an older format and one of
# other rules are refused with their messages, and one of another version of
# the game with these rules plays as well. Run from bin/ with the autoplay
# and the game programs as arguments.
set -euo pipefail
autoplay="$1"
game="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$autoplay" --no-draw --seed 11 --matches 1 --stop-after 20 --record "$work/replays" >"$work/run.txt"
replay="$(ls "$work"/replays/*.vkreplay)"
[ "$(echo "$replay" | wc -l)" = 1 ]

expect() {  # CODE PATTERN FILE
  set +e
  "$game" --verify-replay "$3" >"$work/out.txt" 2>&1
  local code=$?
  set -e
  cat "$work/out.txt" | grep -v '^Load\|^Setting vertical' || true
  [ "$code" = "$1" ] || { echo "exit code $code, expected $1"; exit 1; }
  grep -q "$2" "$work/out.txt" || { echo "no \"$2\" in the output"; exit 1; }
}

expect 0 "the same world in all" "$replay"
# A pause held on the pad (an online match records it and plays on) pauses nothing played back.
python3 "$here/replay-edit.py" "$replay" "$work/paused.vkreplay" pause 100
expect 0 "the same world in all" "$work/paused.vkreplay"
python3 "$here/replay-edit.py" "$replay" "$work/changed.vkreplay" record 100
expect 1 "the world differs at simulation frame 120 (second 2.00)" "$work/changed.vkreplay"
head -c 300 "$replay" >"$work/cut.vkreplay"
expect 2 "the file is cut short or damaged" "$work/cut.vkreplay"
python3 "$here/replay-edit.py" "$replay" "$work/level.vkreplay" level
expect 2 "the level's content differs" "$work/level.vkreplay"
# The rules version, not the game's, says whether the same inputs play the same match.
python3 "$here/replay-edit.py" "$replay" "$work/version.vkreplay" version
expect 0 "the same world in all" "$work/version.vkreplay"
# Replays of format 4 and before recorded the match before it was a simulation of its own.
python3 "$here/replay-edit.py" "$replay" "$work/format.vkreplay" format 4
expect 2 "the replay's format is version 4; this game reads version 5" "$work/format.vkreplay"
python3 "$here/replay-edit.py" "$replay" "$work/rules.vkreplay" rules 999
expect 2 "the replay was played by rules version 999; this game plays version" "$work/rules.vkreplay"
# A match of another length than the settings' plays as long as it was recorded.
"$autoplay" --no-draw --seed 5 --matches 1 --match-seconds 60 --stop-after 20 \
  --record "$work/short" >"$work/short.txt"
expect 0 "the same world in all" "$(ls "$work"/short/*.vkreplay)"
echo "replays verify, and damaged or foreign ones are named"
