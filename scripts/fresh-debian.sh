#!/usr/bin/env bash
# Runs a command of the project in a brand-new minimal Debian 12 root, the way
# Debian builds its packages in clean chroots: nothing is there but what the
# project's own scripts install, so nothing installed by hand on this machine
# can make a run pass. .ci/run runs the tests this way.
#
#   scripts/fresh-debian.sh                          # bash scripts/test.sh
#   scripts/fresh-debian.sh bash scripts/test.sh -L unit
#   scripts/fresh-debian.sh bash scripts/run.sh --version
#
# The root gets a clone of the committed HEAD of this checkout: commit first,
# uncommitted work is not in it. Needs root (chroot and mounts) and Debian's
# mmdebstrap, which it installs when missing. The minimal root is made once
# (about a minute) and kept, with the packages it downloads, under
# $VESPERKIN_FRESH_CACHE (/var/cache/vesperkin-fresh); it is made again when
# it is a week old. Each run unpacks a new copy under $TMPDIR (/var/tmp) and
# removes it afterwards, also when the command fails or is interrupted.
# The exit code is the command's.
set -euo pipefail

project="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${VESPERKIN_FRESH_CACHE:-/var/cache/vesperkin-fresh}"
tarball="$cache/bookworm-minbase.tar"
archives="$cache/archives"
maxAgeDays=7

say() { echo "fresh-debian: $*" >&2; }

if [ "$(id -u)" -ne 0 ]; then
  say "needs root for chroot and its mounts (run it with sudo)"
  exit 2
fi
if ! git -C "$project" rev-parse --verify -q HEAD >/dev/null; then
  say "$project is not a git checkout with a commit to clone"
  exit 2
fi
[ $# -gt 0 ] || set -- bash scripts/test.sh

if ! command -v mmdebstrap >/dev/null; then
  say "installing mmdebstrap"
  apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends mmdebstrap >/dev/null
fi

mkdir -p "$cache" "$archives/partial"
if [ -s "$tarball" ] && [ -n "$(find "$tarball" -mtime +"$maxAgeDays")" ]; then
  say "the cached root is over $maxAgeDays days old: making it anew"
  rm -f "$tarball"
fi
if [ ! -s "$tarball" ]; then
  say "making a minimal Debian 12 root (once, about a minute)"
  part="$(mktemp "$tarball.XXXXXX")"
  if ! mmdebstrap --quiet --format=tar --variant=minbase bookworm "$part"; then
    rm -f "$part"
    say "mmdebstrap could not make the root"
    exit 2
  fi
  mv "$part" "$tarball"
fi

root="$(mktemp -d "${TMPDIR:-/var/tmp}/vesperkin-fresh.XXXXXX")"
mounted=()
cleanup() {
  local i left
  # What the run mounted itself (a network namespace's file under /run/netns),
  # deepest first, then what was mounted for it.
  while read -r left; do
    umount "$left" 2>/dev/null || umount -l "$left" || true
  done < <(awk -v r="$root/" 'index($2, r) == 1 { print $2 }' /proc/mounts | sort -r)
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
  done
  # Never remove through a mount that stayed: that would reach the host's files.
  if grep -qF " $root/" /proc/mounts; then
    say "something is still mounted under $root: left in place"
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

tar -C "$root" -xf "$tarball"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The downloaded packages are kept between runs; they are still installed anew
# in every root. apt's download sandbox user would own nothing in the shared
# folder, so downloads run as root here.
cat >"$root/etc/apt/apt.conf.d/90fresh-debian" <<'EOF'
APT::Sandbox::User "root";
Binary::apt::APT::Keep-Downloaded-Packages "true";
APT::Keep-Downloaded-Packages "true";
EOF
git clone -q --no-hardlinks "$project" "$root/root/vesperkin"

# The root is a mount point of its own, as a machine's / is: tools that
# change how / propagates its mounts (ip netns) need it.
mount --bind "$root" "$root"
mount --make-private "$root"
mounted+=("$root")

bind() {
  mkdir -p "$root/$2"
  mount --bind "$1" "$root/$2"
  mounted+=("$root/$2")
}
mount -t proc proc "$root/proc"
mounted+=("$root/proc")
bind /sys sys
bind /dev dev
bind /dev/pts dev/pts
bind /dev/shm dev/shm
bind "$archives" var/cache/apt/archives

say "running '$*' in a new Debian 12 root at $(git -C "$project" rev-parse --short HEAD)"
set +e
chroot "$root" /usr/bin/env -i \
  HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  TERM="${TERM:-dumb}" LANG=C.UTF-8 CI="${CI:-}" DEBIAN_FRONTEND=noninteractive \
  /bin/bash -c 'cd /root/vesperkin && exec "$@"' fresh-debian "$@"
status=$?
set -e
say "exit code $status"
exit $status
