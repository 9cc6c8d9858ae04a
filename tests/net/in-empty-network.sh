#!/usr/bin/env bash
# Runs the given command in a network namespace of its own that has nothing
# but a loopback, so that what it sends (a search for routers) reaches no
# network. Exits 77 (skipped) where no namespace can be made.
set -uo pipefail
if ! unshare --net true 2>/dev/null && ! unshare --user --map-root-user --net true 2>/dev/null; then
  echo "no network namespace can be made here (unshare --net): skipped"
  exit 77
fi
if unshare --net true 2>/dev/null; then
  exec unshare --net env VESPERKIN_EMPTY_NETWORK=1 "$@"
fi
exec unshare --user --map-root-user --net env VESPERKIN_EMPTY_NETWORK=1 "$@"
