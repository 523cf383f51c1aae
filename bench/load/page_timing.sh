#!/usr/bin/env bash
# The page in headless Chromium: navigation to the first rendered result, and
# the last keystroke to the rendered answer (minus the 220 ms pause the page
# waits for), over the release build; plus the served page size.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${BENCH_BUILD:-build-bench}"
modules="$build/e2e-node"
mkdir -p "$modules"
if ! cmp -s tests/e2e/package-lock.json "$modules/package-lock.json" || [ ! -d "$modules/node_modules" ]; then
  cp tests/e2e/package.json tests/e2e/package-lock.json "$modules/"
  (cd "$modules" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
VEL_TERMINAL="$build/vel-terminal" VEL_SOURCE_DIR="$PWD" NODE_PATH="$modules/node_modules" \
  node bench/load/page_timing.js "${PAGE_RUNS:-15}"
