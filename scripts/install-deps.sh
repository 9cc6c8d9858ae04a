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
  # Online play.
  libenet-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # The golden match is built once more with clang and LLVM's own standard library.
  clang libc++-dev libc++abi-dev
  xvfb xauth libgl1-mesa-dri fonts-dejavu-core
  # The .deb: dpkg-shlibdeps for its dependencies, file for CPack to find programs.
  dpkg-dev file
  # The test scripts: python3 edits replays (unpacking them with zstd) and finds
  # a free port, pkill ends a process.
  python3 zstd procps
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  sudo=sudo
else
  sudo=
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
