#!/usr/bin/env bash
# Start-up of the native window: process start to the page's first result
# drawn, and resident memory then (bench/window/window_startup.cpp).
set -euo pipefail
BUILD=${BENCH_BUILD:-build-bench}
exec "$BUILD/bench/window-startup" "$BUILD/vel-terminal" "${RUNS:-6}"
