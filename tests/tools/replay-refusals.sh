#!/usr/bin/env bash
# --verify-replay stops with exit code 2 and its reason, without starting
# the game, for what it cannot play: an empty file name, a named pipe
# (refused at once, never waited on), a folder and a file that is no replay,
# the last where there is no display (which the check does without).
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

expect() {  # PATTERN COMMAND...
  local pattern="$1"
  shift
  set +e
  timeout 60 "$@" >"$work/out.txt" 2>&1
  local code=$?
  set -e
  cat "$work/out.txt"
  [ "$code" = 2 ] || { echo "exit code $code, expected 2: $*"; exit 1; }
  grep -qF -- "$pattern" "$work/out.txt" || { echo "no \"$pattern\" in the output"; exit 1; }
}

# A regular file passes the first look; with no display it is still read.
printf 'no replay' >"$work/plain.vkreplay"
expect "this is not a replay file" env -u DISPLAY "$game" --verify-replay "$work/plain.vkreplay"
expect "the replay's file name is empty" "$game" --verify-replay ""
mkfifo "$work/pipe.vkreplay"
expect "$work/pipe.vkreplay is a named pipe" "$game" --verify-replay "$work/pipe.vkreplay"
mkdir "$work/folder.vkreplay"
expect "$work/folder.vkreplay is a folder" "$game" --verify-replay "$work/folder.vkreplay"
echo "--verify-replay refuses what it cannot play with exit code 2"
