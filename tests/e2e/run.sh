#!/usr/bin/env bash
# Browser tests of the page: installs the pinned npm packages into the build
# folder (never into the source tree), then runs every *.test.js file against
# the terminal binary in Debian's Chromium.
# Usage: run.sh <vel-terminal binary> <build dir>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="$1"
build="$2"
if ! command -v node >/dev/null; then
  echo "browser tests need Node.js 20 or newer (node not found)" >&2
  exit 1
fi
chromium="${CHROMIUM:-/usr/bin/chromium}"
if [ ! -x "$chromium" ]; then
  echo "browser tests need Chromium at $chromium (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
modules="$build/e2e-node"
mkdir -p "$modules"
if ! cmp -s "$here/package-lock.json" "$modules/package-lock.json" || [ ! -d "$modules/node_modules" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
# The officer-side service the tests start is the one built beside the terminal.
export VEL_OFFICER="${VEL_OFFICER:-$(dirname "$binary")/vel-officer}"
if [ ! -x "$VEL_OFFICER" ]; then
  echo "browser tests need the officer-side service at $VEL_OFFICER (build the vel-officer target)" >&2
  exit 1
fi
export VEL_TERMINAL="$binary" CHROMIUM="$chromium" NODE_PATH="$modules/node_modules"
export VEL_SOURCE_DIR="$(cd "$here/../.." && pwd)" VEL_E2E_OUT="$build/e2e-shots"
mkdir -p "$VEL_E2E_OUT"
cd "$here"
# The page and its tests expect the officer-side service on 127.0.0.1:8080:
# the run owns that port in a network of its own (as root), whatever else
# listens on the machine.
exec bash "$here/../testing/private_network.sh" \
  node --test --test-concurrency=1 --test-reporter=spec ${E2E_FILTER:-*.test.js}
