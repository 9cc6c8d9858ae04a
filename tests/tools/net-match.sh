#!/usr/bin/env bash
# Two autoplay processes play over loopback (127.0.0.1), on a free port, as
# fast as the rollback lets them (their sessions' waits keep to the wall clock).
#   clean, lossy: one 60 s match played with rollback, both with the link
#     shim for lossy; both reports name the same scores, winner and world
#     checksum, and both sides' replays verify with the game, as long as
#     each other.
#   kill: the guest is killed mid-match; the host, told to give up on a
#     silent guest after 5 s instead of the game's own wait, is back at the
#     menu with its message within 13 s (on a busy machine its exit under
#     the sanitizers takes seconds).
#   version: a guest that announces another version is told the host's; the
#     host goes on hosting and plays a match with the guest that comes next.
#   rules: a guest that announces other rules of the match is told the
#     host's; the host goes on hosting and plays the guest that comes next.
#   room: the host asks a lobby (vesperkin-lobby, the fourth argument, on
#     127.0.0.1) for a room code and the guest joins by it: one 60 s match
#     to the same outcome on both sides.
#   flood, flood-realtime: from the moment the host listens, strangers'
#     datagrams of random sizes flood its port (tools/flood, 3000 a second,
#     bounded); the guest joins and one 60 s match is played to its end with
#     the same outcome on both sides, as fast as the rollback lets them or,
#     for flood-realtime, at the pace of the wall clock.
# Run from bin/ with the autoplay and the game programs and the mode.
set -euo pipefail
autoplay="$1"
game="$2"
mode="$3"
lobbyProgram="${4:-}"
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
port="$(python3 -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])')"

# Whether a program has the port: binding it fails then.
portTaken() {
  python3 -c 'import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
try:
    s.bind(("127.0.0.1", int(sys.argv[1])))
except OSError:
    sys.exit(0)
sys.exit(1)' "$port"
}

# host ARGS... / guest ARGS...: in the background, bounded in time. The host
# returns once it listens (or has stopped): a guest's time to reach the host
# is a player's, and a host still starting up on a busy machine under the
# sanitizers is not what these runs test.
host() {
  timeout 300 "$autoplay" --no-draw --seed 3 --host "$port" "$@" >"$work/host.txt" 2>"$work/host.err" &
  hostPid=$!
  pids+=("$hostPid")
  for _ in $(seq 1 600); do
    portTaken && return 0
    kill -0 "$hostPid" 2>/dev/null || return 0
    sleep 0.1
  done
}
guest() {
  timeout 300 "$autoplay" --no-draw --seed 4 --join "127.0.0.1:$port" "$@" >"$work/guest.txt" \
    2>"$work/guest.err" &
  guestPid=$!
  pids+=("$guestPid")
}
show() {
  for side in host guest; do
    echo "--- $side"
    grep -v '^  ' "$work/$side.txt" || true
    grep -v '^Load\|^Setting vertical' "$work/$side.err" | tail -20 || true
  done
}
fail() {
  show
  echo "$1"
  exit 1
}

case "$mode" in
  clean | lossy)
    lossy=()
    [ "$mode" = lossy ] && lossy=(--net-lossy)
    host --match-seconds 60 --check --record "$work/host-replays" "${lossy[@]}"
    guest --match-seconds 60 --check --record "$work/guest-replays" "${lossy[@]}"
    wait "$hostPid" || fail "the host's run failed"
    wait "$guestPid" || fail "the guest's run failed"
    hostOutcome="$(grep '^match 1 outcome:' "$work/host.txt")" || fail "no outcome from the host"
    guestOutcome="$(grep '^match 1 outcome:' "$work/guest.txt")" || fail "no outcome from the guest"
    [ "$hostOutcome" = "$guestOutcome" ] || fail "the two sides saw different matches"
    # Both sides' replays at once.
    verify() {
      "$game" --verify-replay "$(ls "$work/$1-replays"/*.vkreplay)" >"$work/$1-verify.txt" 2>&1
    }
    verified() {
      wait "$2" ||
        fail "the $1's replay does not verify: $(grep -v '^Load\|^Setting' "$work/$1-verify.txt")"
    }
    verify host &
    hostVerify=$!
    verify guest &
    guestVerify=$!
    pids+=("$hostVerify" "$guestVerify")
    verified host "$hostVerify"
    verified guest "$guestVerify"
    # Recorded from the frames both sides played for good: as long, and the
    # same world at every checksum.
    hostReplay="$(grep -v '^Load\|^Setting' "$work/host-verify.txt" | sed 's/^.*\.vkreplay: //')"
    guestReplay="$(grep -v '^Load\|^Setting' "$work/guest-verify.txt" | sed 's/^.*\.vkreplay: //')"
    [ "$hostReplay" = "$guestReplay" ] ||
      fail "the two replays differ: \"$hostReplay\" and \"$guestReplay\""
    show
    echo "both sides: $hostOutcome; both replays verify: $hostReplay"
    ;;
  kill)
    giveUp=5
    host --match-seconds 180 --net-give-up "$giveUp"
    guest --match-seconds 180
    for _ in $(seq 1 600); do
      grep -q '^match 1 started' "$work/guest.txt" 2>/dev/null && break
      sleep 0.1
    done
    grep -q '^match 1 started' "$work/guest.txt" || fail "the match did not start"
    sleep 1
    # The autoplay itself, not the timeout that runs it.
    pkill -KILL -P "$guestPid"
    killedAt="$(date +%s.%N)"
    wait "$hostPid" || fail "the host's run failed"
    tookSeconds="$(python3 -c "import time; print(round(time.time() - $killedAt, 1))")"
    grep -q '^session ended: "the other player stopped answering' "$work/host.txt" ||
      fail "the host does not say the other player stopped answering"
    grep -q '^match 1: knives .*; winner screen: ""$' "$work/host.txt" ||
      fail "the match had ended before the guest was killed"
    lastScreen="$(awk '/^screens:/ {on = 1; next} /^[^ ]/ {on = 0} on {last = $3} END {print last}' \
      "$work/host.txt")"
    [ "$lastScreen" = menu ] || fail "the host ended on the screen \"$lastScreen\", not the menu"
    python3 -c "import sys; sys.exit(0 if $tookSeconds <= $giveUp + 8 else 1)" ||
      fail "the host took $tookSeconds s to leave the match"
    show
    echo "the host was back at the menu $tookSeconds s after the guest was killed"
    ;;
  version)
    host --match-seconds 60
    guest --net-version 0.0.1
    wait "$guestPid" || fail "the other version's run failed"
    version="$("$game" --version | awk '{print $2}')"
    grep -q "^session ended: \"the other player runs version $version\"" "$work/guest.txt" ||
      fail "the guest does not say the host runs $version"
    grep -q '^match 1 started' "$work/guest.txt" && fail "a match started with the other version"
    guest --match-seconds 60
    wait "$hostPid" || fail "the host's run failed"
    wait "$guestPid" || fail "the guest's run failed"
    grep -q '^match 1 outcome:' "$work/host.txt" || fail "the host played no match after refusing"
    show
    echo "the other version was refused; the host went on and played the next guest"
    ;;
  rules)
    host --match-seconds 60
    guest --net-rules 999
    wait "$guestPid" || fail "the other rules' run failed"
    rules="$(sed -n 's/.*rulesVersion = \([0-9]*\);.*/\1/p' \
      "$(dirname "${BASH_SOURCE[0]}")/../../src/sim/SimRules.hpp")"
    grep -q "^session ended: \"the other player's game plays by other rules (version $rules)\"" \
      "$work/guest.txt" || fail "the guest does not say the host plays rules $rules"
    grep -q '^match 1 started' "$work/guest.txt" && fail "a match started with other rules"
    guest --match-seconds 60
    wait "$hostPid" || fail "the host's run failed"
    wait "$guestPid" || fail "the guest's run failed"
    grep -q '^match 1 outcome:' "$work/host.txt" || fail "the host played no match after refusing"
    show
    echo "the other rules were refused; the host went on and played the next guest"
    ;;
  room)
    lobbyPort="$(python3 -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])')"
    printf '[listen]\naddress = "127.0.0.1"\nport = %s\n' "$lobbyPort" >"$work/lobby.toml"
    "$lobbyProgram" --config "$work/lobby.toml" >"$work/lobby.txt" 2>&1 &
    pids+=("$!")
    host --match-seconds 60 --check --lobby "127.0.0.1:$lobbyPort"
    for _ in $(seq 1 600); do
      grep -q '^room code: ' "$work/host.txt" 2>/dev/null && break
      kill -0 "$hostPid" 2>/dev/null || break
      sleep 0.1
    done
    code="$(sed -n 's/^room code: //p' "$work/host.txt")"
    [ -n "$code" ] || fail "the host got no room code: $(cat "$work/lobby.txt")"
    timeout 300 "$autoplay" --no-draw --seed 4 --match-seconds 60 --check \
      --lobby "127.0.0.1:$lobbyPort" --join-code "$code" >"$work/guest.txt" 2>"$work/guest.err" &
    guestPid=$!
    pids+=("$guestPid")
    wait "$hostPid" || fail "the host's run failed"
    wait "$guestPid" || fail "the guest's run failed"
    grep -q '^connected: direct' "$work/guest.txt" || fail "the guest did not connect directly"
    hostOutcome="$(grep '^match 1 outcome:' "$work/host.txt")" || fail "no outcome from the host"
    guestOutcome="$(grep '^match 1 outcome:' "$work/guest.txt")" || fail "no outcome from the guest"
    [ "$hostOutcome" = "$guestOutcome" ] || fail "the two sides saw different matches"
    show
    echo "room $code: $(grep '^connected:' "$work/guest.txt"); both sides: $hostOutcome"
    ;;
  flood | flood-realtime)
    paced=()
    floodSeconds=40
    if [ "$mode" = flood-realtime ]; then
      paced=(--realtime)
      floodSeconds=120
    fi
    host --match-seconds 60 --check "${paced[@]}"
    python3 "$(dirname "${BASH_SOURCE[0]}")/../../tools/flood/flood.py" --port "$port" \
      --rate 3000 --seconds "$floodSeconds" >"$work/flood.txt" 2>&1 &
    floodPid=$!
    pids+=("$floodPid")
    guest --match-seconds 60 --check "${paced[@]}"
    wait "$hostPid" || fail "the host's run failed under the flood"
    wait "$guestPid" || fail "the guest's run failed under the flood"
    kill -INT "$floodPid" 2>/dev/null || true
    wait "$floodPid" || true
    hostOutcome="$(grep '^match 1 outcome:' "$work/host.txt")" || fail "no outcome from the host"
    guestOutcome="$(grep '^match 1 outcome:' "$work/guest.txt")" || fail "no outcome from the guest"
    [ "$hostOutcome" = "$guestOutcome" ] || fail "the two sides saw different matches"
    cat "$work/flood.txt"
    for side in host guest; do
      echo "$side: $(grep '^game time' "$work/$side.txt"); $(grep '^session:' "$work/$side.txt")"
    done
    echo "both sides under the flood: $hostOutcome"
    ;;
  *)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
