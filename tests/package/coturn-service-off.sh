#!/usr/bin/env bash
# After scripts/install-deps.sh, coturn's own system service is neither
# enabled nor running, as far as this machine lets one see: the tests start
# turnservers of their own, and the packaged one relays with no credentials.
# Exits 77 (skipped) where coturn is not installed.
set -uo pipefail
fail() { echo "FAIL: $*"; exit 1; }

if ! dpkg-query -W -f='${Status}' coturn 2>/dev/null | grep -q '^install ok installed$'; then
  echo "coturn is not installed: skipped"
  exit 77
fi

if command -v systemctl >/dev/null; then
  state="$(systemctl is-enabled coturn 2>/dev/null)"
  case "$state" in
    enabled|enabled-runtime|static|alias|indirect|generated)
      fail "systemctl says coturn's service is $state" ;;
  esac
  if [ -d /run/systemd/system ] && systemctl is-active --quiet coturn; then
    fail "coturn's service is running"
  fi
fi
for link in /etc/rc[2-5].d/S*coturn; do
  [ -e "$link" ] && fail "the init script starts coturn at boot: $link"
done
if [ -f /etc/default/coturn ] &&
   grep -Eq '^[[:space:]]*TURNSERVER_ENABLED=[[:space:]]*"?1' /etc/default/coturn; then
  fail "/etc/default/coturn enables the service"
fi
# A turnserver on the system's own config is the service, whoever started it.
for cmdline in /proc/[0-9]*/cmdline; do
  args="$({ tr '\0' ' ' <"$cmdline"; } 2>/dev/null)" || continue
  if [[ "$args" == *turnserver* && "$args" == */etc/turnserver.conf* ]]; then
    fail "coturn's service runs: $args"
  fi
done
echo "coturn's own service is off"
