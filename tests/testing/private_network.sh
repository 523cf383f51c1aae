#!/usr/bin/env bash
# Runs a test program in a network namespace of its own, with only a
# loopback interface, when it can (as root): the fixed ports the terminal and
# the officer-side service use (8080, 8085) are then free whatever else runs
# on the machine, and nothing the test starts can reach another host.
# Elsewhere it runs the program as it is.
# Usage: private_network.sh PROGRAM [ARGS...]
set -euo pipefail
if [ -z "${VEL_PRIVATE_NETWORK:-}" ] && [ "$(id -u)" = 0 ] && command -v unshare >/dev/null &&
  unshare -n true 2>/dev/null; then
  export VEL_PRIVATE_NETWORK=1
  exec unshare -n bash -c 'ip link set lo up && exec "$@"' private-network "$@"
fi
exec "$@"
