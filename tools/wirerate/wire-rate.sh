#!/usr/bin/env bash
# The bytes on the wire each way (IP, UDP and ENet) of a networked match at a
# slow round trip: two network namespaces of this run's own, joined by a veth
# pair with addresses of the documentation range 192.0.2.0/30 and no route
# beyond it; an autoplay host in one, a guest in the other, each holding its
# packets back for the round trip (the link shim, nothing lost), both at the
# wall clock's pace. The veth's counters are read when the host's match
# starts and when it ends. The namespaces go with the run, also when it fails.
# Needs root (ip netns). See README.md.
#   wire-rate.sh AUTOPLAY [ROUND_TRIP_MS [MATCH_SECONDS]]
# Run from bin/.
set -euo pipefail
autoplay="$1"
roundTripMs="${2:-160}"
matchSeconds="${3:-60}"
run="vkw$$"
hostNs="$run-host"
guestNs="$run-guest"
hostEnd="${run}h"
guestEnd="${run}g"
hostIp=192.0.2.1
guestIp=192.0.2.2
port=27960
work="$(mktemp -d)"
pids=()
cleanup() {
  # TERM first: timeout passes it on to the autoplay it runs.
  for pid in "${pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  sleep 0.5
  for pid in "${pids[@]}"; do
    kill -9 "$pid" 2>/dev/null || true
  done
  ip netns del "$hostNs" 2>/dev/null || true
  ip netns del "$guestNs" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ip netns add "$hostNs"
ip netns add "$guestNs"
ip link add "$hostEnd" type veth peer name "$guestEnd"
ip link set "$hostEnd" netns "$hostNs"
ip link set "$guestEnd" netns "$guestNs"
for side in host guest; do
  ns="${side}Ns"
  ns="${!ns}"
  end="${side}End"
  end="${!end}"
  ip="${side}Ip"
  ip="${!ip}"
  # Nothing but the game's own packets on the veth: no IPv6 chatter.
  ip netns exec "$ns" sysctl -qw net.ipv6.conf.all.disable_ipv6=1
  ip netns exec "$ns" sysctl -qw net.ipv6.conf.default.disable_ipv6=1
  ip -n "$ns" link set lo up
  ip -n "$ns" addr add "$ip/30" dev "$end"
  ip -n "$ns" link set "$end" up
done
# Each side knows the other's hardware address: no ARP on the wire either.
hostMac="$(ip netns exec "$hostNs" cat "/sys/class/net/$hostEnd/address")"
guestMac="$(ip netns exec "$guestNs" cat "/sys/class/net/$guestEnd/address")"
ip -n "$hostNs" neigh replace "$guestIp" lladdr "$guestMac" dev "$hostEnd" nud permanent
ip -n "$guestNs" neigh replace "$hostIp" lladdr "$hostMac" dev "$guestEnd" nud permanent

display=(xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp -noreset")
common=(--no-draw --check --realtime --match-seconds "$matchSeconds" --net-delay "$roundTripMs")
timeout 600 ip netns exec "$hostNs" "${display[@]}" "$autoplay" "${common[@]}" --seed 3 \
  --host "$port" --net-listen "$hostIp" >"$work/host.txt" 2>"$work/host.err" &
hostPid=$!
pids+=("$hostPid")
for _ in $(seq 1 600); do
  ip netns exec "$hostNs" ss -uanH "sport = :$port" | grep -q . && break
  kill -0 "$hostPid" 2>/dev/null || break
  sleep 0.1
done
timeout 600 ip netns exec "$guestNs" "${display[@]}" "$autoplay" "${common[@]}" --seed 4 \
  --join "$hostIp:$port" >"$work/guest.txt" 2>"$work/guest.err" &
guestPid=$!
pids+=("$guestPid")

# counters: the host's end's bytes and packets each way, and the time.
counters() {
  local stats="/sys/class/net/$hostEnd/statistics"
  ip netns exec "$hostNs" sh -c "cat $stats/tx_bytes $stats/tx_packets $stats/rx_bytes \
    $stats/rx_packets" | tr '\n' ' '
  date +%s.%N
}
waitFor() {
  for _ in $(seq 1 6000); do
    grep -q "$1" "$work/host.txt" 2>/dev/null && return 0
    kill -0 "$hostPid" 2>/dev/null || break
    sleep 0.05
  done
  grep -q "$1" "$work/host.txt"
}
fail() {
  for side in host guest; do
    echo "--- $side"
    grep -v '^  ' "$work/$side.txt" || true
    tail -20 "$work/$side.err" || true
  done
  echo "$1"
  exit 1
}
waitFor '^match 1 started' || fail "the match did not start"
read -r txBytes0 txPackets0 rxBytes0 rxPackets0 at0 <<<"$(counters)"
waitFor '^match 1 outcome' || fail "the match did not end"
read -r txBytes1 txPackets1 rxBytes1 rxPackets1 at1 <<<"$(counters)"
wait "$hostPid" || fail "the host's run failed"
wait "$guestPid" || fail "the guest's run failed"
hostOutcome="$(grep '^match 1 outcome:' "$work/host.txt")"
guestOutcome="$(grep '^match 1 outcome:' "$work/guest.txt")"
[ "$hostOutcome" = "$guestOutcome" ] || fail "the two sides saw different matches"

# Ethernet's 14 bytes a frame are not IP's.
python3 - "$at0" "$at1" "$txBytes0" "$txBytes1" "$txPackets0" "$txPackets1" "$rxBytes0" \
  "$rxBytes1" "$rxPackets0" "$rxPackets1" <<'EOF'
import sys
at0, at1, tb0, tb1, tp0, tp1, rb0, rb1, rp0, rp1 = map(float, sys.argv[1:])
seconds = at1 - at0
for name, b0, b1, p0, p1 in (("host to guest", tb0, tb1, tp0, tp1),
                             ("guest to host", rb0, rb1, rp0, rp1)):
    packets = p1 - p0
    ip = b1 - b0 - 14 * packets
    print("%s: %.0f B/s (IP, UDP and ENet), %.1f datagrams/s, %.1f bytes each, over %.1f s"
          % (name, ip / seconds, packets / seconds, ip / max(packets, 1), seconds))
EOF
for side in host guest; do
  echo "$side: $(grep '^session:' "$work/$side.txt")"
done
echo "both sides: $hostOutcome"
