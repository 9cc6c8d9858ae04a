#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need.
# Quick when everything is already there: apt-get runs only for what is missing.
# Extra package names given as arguments are installed too (tools use that).
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libsfml-dev libsdl2-dev librapidxml-dev zlib1g-dev libzstd-dev
  # The settings file.
  libtomlplusplus-dev
  # Online play, and asking the router for the hosting port (UPnP IGD, NAT-PMP).
  libenet-dev libminiupnpc-dev libnatpmp-dev
  # The relay's tests start their own turnserver; coturn's own service stays off.
  coturn
  libgtest-dev libgmock-dev libbenchmark-dev
  # The golden match is built once more with clang and LLVM's own standard library.
  clang libc++-dev libc++abi-dev
  xvfb xauth libgl1-mesa-dri fonts-dejavu-core
  # The .deb: dpkg-shlibdeps for its dependencies, file for CPack to find programs.
  dpkg-dev file
  # The test scripts: python3 edits replays (unpacking them with zstd) and finds
  # a free port, pkill ends a process.
  python3 zstd procps
  # The online tests through home routers: network namespaces and their NAT.
  iproute2 nftables
  "$@"
)

if [ "$(id -u)" -ne 0 ]; then
  sudo=sudo
else
  sudo=
fi

# Debian's coturn comes with a system service that would relay for anyone
# with no credentials asked. Nothing here runs it: it is stopped, disabled
# and masked whether systemd runs or not, and its defaults file says no.
keep_coturn_service_off() {
  dpkg-query -W -f='${Status}' coturn 2>/dev/null | grep -q '^install ok installed$' || return 0
  if command -v systemctl >/dev/null; then
    if [ -d /run/systemd/system ]; then
      $sudo systemctl disable --now coturn >/dev/null 2>&1 || true
    fi
    $sudo systemctl disable coturn >/dev/null 2>&1 || true
    $sudo systemctl mask coturn >/dev/null 2>&1 || true
  fi
  if [ -x /etc/init.d/coturn ] && [ ! -d /run/systemd/system ]; then
    $sudo /etc/init.d/coturn stop >/dev/null 2>&1 || true
  fi
  if command -v update-rc.d >/dev/null; then
    $sudo update-rc.d coturn disable >/dev/null 2>&1 || true
  fi
  if [ -f /etc/default/coturn ]; then
    $sudo sed -i -E '/^TURNSERVER_ENABLED=0$/d; s/^[[:space:]]*TURNSERVER_ENABLED=.*/#&/' /etc/default/coturn
    echo 'TURNSERVER_ENABLED=0' | $sudo tee -a /etc/default/coturn >/dev/null
  fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  keep_coturn_service_off
  exit 0
fi

echo "Installing: ${missing[*]}"
$sudo apt-get update -q
# No service a package brings is started while installing (policy-rc.d's
# 101: "action not allowed"); one the system already had is left as it was.
policy=/usr/sbin/policy-rc.d
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
  $sudo chmod 755 "$policy"
  trap '$sudo rm -f "$policy"' EXIT
fi
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
keep_coturn_service_off
