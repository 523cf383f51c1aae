#!/usr/bin/env bash
# The Wine prefix the unit test programs share:
#   unit_tests_prefix.sh make <folder>    a fresh prefix, its server kept up
#   unit_tests_prefix.sh remove <folder>  its server stopped, the folder gone
set -euo pipefail
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case $1 in
  make)
    [ -d "$WINEPREFIX" ] && { wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"; }
    mkdir -p "$WINEPREFIX"
    # The server is kept running between the programs instead of starting
    # again for each. It and the services wineboot starts must not hold
    # this script's output open, or the test runner would wait for them.
    wineserver -p 120 </dev/null >/dev/null 2>&1
    wineboot -i </dev/null >/dev/null 2>&1
    ;;
  remove)
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    ;;
  *) echo "usage: $0 make|remove <folder>" >&2; exit 2 ;;
esac
