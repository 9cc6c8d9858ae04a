#!/usr/bin/env bash
# Two games join by a room code as they would over the internet: network
# namespaces of this run's own (removed when it ends, also when it fails), a
# "public" one with the lobby (vesperkin-lobby on 203.0.113.1) and a relay
# (coturn's turnserver on 203.0.113.9, with a config and a secret written
# here, which the lobby's config names too) routing between two home
# routers, each home router a namespace of its own that masquerades its
# home's 198.51.100.x behind its public 203.0.113.x with nftables and lets
# in only what answers what went out, as home routers do; an autoplay host
# in one home, an autoplay guest in the other. Only the documentation
# ranges, on the veths made here; no route beyond them.
#   direct: both routers keep a socket's port for every destination
#     (masquerade): the guest joins by the host's code, the two connect
#     directly and play a match to the same outcome on both sides.
#   symmetric: the guest's router gives every destination a port of its own
#     (masquerade random), so nothing gets through directly: the guest
#     connects through the host's address on the relay, and they play.
#   blocked: as symmetric, and the guest's router lets nothing through to
#     the relay either: the guest says why, and what to try, within 5 s of
#     giving the code.
# Prints the time to connect (or to the failure's message). Needs root, and
# turnserver (Debian's coturn) for symmetric and blocked.
#   room-nat.sh AUTOPLAY LOBBY MODE
# Run from bin/.
set -euo pipefail
# 77: skipped (SKIP_RETURN_CODE), saying why.
if [ "$(id -u)" != 0 ]; then
  echo "skipped: network namespaces need root"
  exit 77
fi
if ! ip netns list >/dev/null 2>&1 || ! command -v nft >/dev/null; then
  echo "skipped: no ip netns or nft on this machine"
  exit 77
fi
autoplay="$1"
lobbyProgram="$2"
mode="$3"
if [ "$mode" != direct ] && ! command -v turnserver >/dev/null; then
  echo "skipped: no turnserver (Debian's coturn) for the relay"
  exit 77
fi
run="vkr$$"
pub="$run-pub"
nat1="$run-nat1"
nat2="$run-nat2"
home1="$run-home1"
home2="$run-home2"
lobbyIp=203.0.113.1
lobbyPort=27970
hostIp=198.51.100.2
relayIp=203.0.113.9
relayPort=3478
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  sleep 0.5
  for pid in "${pids[@]}"; do
    kill -9 "$pid" 2>/dev/null || true
  done
  for ns in "$home1" "$home2" "$nat1" "$nat2" "$pub"; do
    ip netns del "$ns" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

for ns in "$pub" "$nat1" "$nat2" "$home1" "$home2"; do
  ip netns add "$ns"
  ip -n "$ns" link set lo up
  ip netns exec "$ns" sysctl -qw net.ipv6.conf.all.disable_ipv6=1
  ip netns exec "$ns" sysctl -qw net.ipv6.conf.default.disable_ipv6=1
done
# veth A-NS A-ADDR B-NS B-ADDR: a pair between two namespaces.
veth() {
  local a="${run}${1}" b="${run}${3}"
  ip link add "$a" type veth peer name "$b"
  ip link set "$a" netns "$2"
  ip link set "$b" netns "$4"
  ip -n "$2" addr add "$5" dev "$a"
  ip -n "$4" addr add "$6" dev "$b"
  ip -n "$2" link set "$a" up
  ip -n "$4" link set "$b" up
}
veth p1 "$pub" w1 "$nat1" 203.0.113.1/30 203.0.113.2/30
veth p2 "$pub" w2 "$nat2" 203.0.113.5/30 203.0.113.6/30
veth l1 "$nat1" h1 "$home1" 198.51.100.1/28 "$hostIp/28"
veth l2 "$nat2" h2 "$home2" 198.51.100.17/28 198.51.100.18/28
ip netns exec "$pub" sysctl -qw net.ipv4.ip_forward=1
# The relay's own address in the public namespace, as a server of its own would have.
ip -n "$pub" addr add "$relayIp/32" dev lo
for side in 1 2; do
  nat="nat$side"
  nat="${!nat}"
  home="home$side"
  home="${!home}"
  ip netns exec "$nat" sysctl -qw net.ipv4.ip_forward=1
  ip -n "$nat" route add default via "203.0.113.$((side * 4 - 3))"
  ip -n "$home" route add default via "198.51.100.$((side * 16 - 15))"
done

# router SIDE MASQUERADE [EXTRA FORWARD RULE]: the home router's NAT and filter.
router() {
  local nat="nat$1"
  nat="${!nat}"
  local wan="${run}w$1"
  ip netns exec "$nat" nft -f - <<NFT
table ip home {
  chain outward {
    type nat hook postrouting priority 100; policy accept;
    oifname "$wan" $2
  }
  chain toRouter {
    type filter hook input priority 0; policy accept;
    iifname "$wan" ct state established,related accept
    iifname "$wan" drop
  }
  chain through {
    type filter hook forward priority 0; policy accept;
    ${3:-}
    iifname "$wan" ct state established,related accept
    iifname "$wan" drop
  }
}
NFT
}
router 1 masquerade
case "$mode" in
  direct) router 2 masquerade ;;
  symmetric) router 2 "masquerade random" ;;
  blocked) router 2 "masquerade random" "oifname \"${run}w2\" ip daddr $relayIp drop" ;;
  *)
    echo "unknown mode $mode"
    exit 2
    ;;
esac

# The relay, not an open one: the lobby's credentials only (a secret of
# this run's, in a file of its own), no CLI, its own ports, private and
# loopback peers refused (the test's peers are the routers' 203.0.113.x).
secret="$(head -c 24 /dev/urandom | base64 | tr -d '/+=')"
printf '%s\n' "$secret" >"$work/turn-secret"
chmod 600 "$work/turn-secret"
cat >"$work/turnserver.conf" <<CONF
listening-ip=$relayIp
listening-port=$relayPort
relay-ip=$relayIp
min-port=49152
max-port=49200
realm=vesperkin.test
use-auth-secret
static-auth-secret=$secret
no-cli
no-tls
no-dtls
no-tcp
no-tcp-relay
no-multicast-peers
denied-peer-ip=0.0.0.0-0.255.255.255
denied-peer-ip=10.0.0.0-10.255.255.255
denied-peer-ip=100.64.0.0-100.127.255.255
denied-peer-ip=127.0.0.0-127.255.255.255
denied-peer-ip=169.254.0.0-169.254.255.255
denied-peer-ip=172.16.0.0-172.31.255.255
denied-peer-ip=192.168.0.0-192.168.255.255
denied-peer-ip=198.51.100.0-198.51.100.255
user-quota=4
total-quota=16
relay-threads=1
no-stdout-log
simple-log
log-file=$work/turn.log
pidfile=$work/turn.pid
CONF
relaying=no
if command -v turnserver >/dev/null; then
  relaying=yes
  ip netns exec "$pub" turnserver -c "$work/turnserver.conf" >/dev/null 2>&1 &
  pids+=("$!")
fi

cat >"$work/lobby.toml" <<TOML
[listen]
address = "$lobbyIp"
port = $lobbyPort

[relay]
turn_address = "$relayIp"
turn_port = $relayPort
turn_secret_file = "$work/turn-secret"
credential_seconds = 600
TOML
ip netns exec "$pub" "$lobbyProgram" --config "$work/lobby.toml" >"$work/lobby.txt" 2>&1 &
pids+=("$!")
for _ in $(seq 1 100); do
  ip netns exec "$pub" ss -uanH "sport = :$lobbyPort" | grep -q . &&
    { [ "$relaying" = no ] || ip netns exec "$pub" ss -uanH "sport = :$relayPort" | grep -q .; } &&
    break
  sleep 0.1
done

display=(xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp -noreset")
common=(--no-draw --check --realtime --match-seconds 60 --lobby "$lobbyIp:$lobbyPort")
show() {
  for side in host guest; do
    echo "--- $side"
    grep -v '^  ' "$work/$side.txt" 2>/dev/null || true
    grep -v '^Load\|^Setting vertical' "$work/$side.err" 2>/dev/null | tail -20 || true
  done
  echo "--- lobby"
  cat "$work/lobby.txt"
  if [ -f "$work/turn.log" ]; then
    echo "--- relay"
    grep -v "$secret" "$work/turn.log" | tail -20
  fi
}
fail() {
  show
  echo "$1"
  exit 1
}

timeout 300 ip netns exec "$home1" "${display[@]}" "$autoplay" "${common[@]}" --seed 3 \
  --host 27960 --net-listen "$hostIp" >"$work/host.txt" 2>"$work/host.err" &
hostPid=$!
pids+=("$hostPid")
for _ in $(seq 1 600); do
  grep -q '^room code: ' "$work/host.txt" 2>/dev/null && break
  kill -0 "$hostPid" 2>/dev/null || break
  sleep 0.1
done
code="$(sed -n 's/^room code: //p' "$work/host.txt")"
[ -n "$code" ] || fail "the host got no room code"
timeout 300 ip netns exec "$home2" "${display[@]}" "$autoplay" "${common[@]}" --seed 4 \
  --join-code "$code" >"$work/guest.txt" 2>"$work/guest.err" &
guestPid=$!
pids+=("$guestPid")

case "$mode" in
  direct | symmetric)
    path=direct
    [ "$mode" = symmetric ] && path=relayed
    wait "$guestPid" || fail "the guest's run failed"
    wait "$hostPid" || fail "the host's run failed"
    connected="$(grep '^connected: ' "$work/guest.txt")" || fail "the guest never connected"
    [[ $connected == "connected: $path after "* ]] || fail "not $path: $connected"
    hostOutcome="$(grep '^match 1 outcome:' "$work/host.txt")" || fail "no outcome from the host"
    guestOutcome="$(grep '^match 1 outcome:' "$work/guest.txt")" || fail "no outcome from the guest"
    [ "$hostOutcome" = "$guestOutcome" ] || fail "the two sides saw different matches"
    show
    echo "$mode: room $code, the guest $connected; both sides: $hostOutcome"
    ;;
  blocked)
    # The guest's run fails: it played no match. Its report says why.
    wait "$guestPid" && fail "the guest's run passed without a way to the host"
    ended="$(grep '^session ended: ' "$work/guest.txt")" || fail "the guest does not say why"
    [[ $ended == *relay* ]] || fail "the guest's message does not name the relay: $ended"
    # From the code given to the message, on the guest's clock.
    took="$(python3 - "$work/guest.txt" <<'PY'
import re, sys
times = [float(m.group(1)) for m in
         (re.match(r"^room: .* at ([0-9.]+) s$", line) for line in open(sys.argv[1])) if m]
print(round(times[-1] - times[0], 2) if len(times) >= 2 else "none")
PY
)"
    [ "$took" != none ] || fail "the guest's room lines have no times"
    python3 -c "import sys; sys.exit(0 if $took <= 5.0 else 1)" ||
      fail "the guest took $took s to say why"
    grep -q '^connected: ' "$work/guest.txt" && fail "the guest connected"
    show
    echo "$mode: room $code; the guest said why $took s after giving the code: $ended"
    ;;
esac
