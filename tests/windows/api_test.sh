#!/usr/bin/env bash
# The API tests of the Linux build run against the Windows program under
# Wine: each test's server is `wine vel-terminal.exe -headless -port <port>`,
# started by the tests themselves (tests/api/terminal_process.h).
#   bash tests/windows/api_test.sh <vel-terminal.exe> <Linux vel-terminal> [test-api options]
# The Linux test program is the one built beside the Linux vel-terminal.
set -euo pipefail
exe=$(realpath "$1")
linux_binary=$2
shift 2
test_api=$(dirname "$linux_binary")/tests/test-api
[ -x "$test_api" ] || { echo "api_test: no Linux test-api at $test_api (build it first)" >&2; exit 1; }
. "$(dirname "$0")/lib/wine_session.sh"

# The tests name their files on the Z: drive.
[ "$(winepath -w /)" = 'Z:\' ] || { echo "api_test: Wine's Z: drive is not the root folder" >&2; exit 1; }
# One Wine server for the whole run spares each program start its own: the
# one the set-up started goes, a persistent one takes its place.
wineserver -k
wineserver -p 2>/dev/null  # its list of leftover objects at the end is no news
# The tests give each program its profile folder through USERPROFILE; the
# session sets its own over the environment's unless this value is gone (it
# lives as long as the Wine server).
wine reg delete 'HKCU\Volatile Environment' /v USERPROFILE /f >/dev/null

VEL_TEST_TERMINAL=$exe VEL_TEST_TERMINAL_LAUNCHER=wine "$test_api" "$@"
