#!/usr/bin/env bash
# pain.001.001.09 messages per second, one thread each, in one run:
# BuildPain001V09 (bench-pain001_bench) against the npm package sepa building
# the same one-transaction credit transfer. sepa is installed with npm into
# bench/.peers (ignored by git), never by the test path.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BIN="${BENCH_BUILD:-$ROOT/build-bench}/bench/bench-pain001_bench"
PEER="$ROOT/bench/.peers/sepa"
SEPA_VERSION=3.0.0
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends nodejs npm
fi
if [ "$(node -p "try{require('$PEER/node_modules/sepa/package.json').version}catch(e){''}")" != "$SEPA_VERSION" ]; then
  mkdir -p "$PEER"
  npm install --prefix "$PEER" --no-audit --no-fund --silent "sepa@$SEPA_VERSION"
fi

echo "-- node $(node --version), sepa $SEPA_VERSION"
node "$ROOT/bench/load/sepa_pain001.mjs" "$PEER/node_modules/sepa" 2>"$WORK/sepa.xml" | tee "$WORK/sepa.txt"
echo "-- BuildPain001V09"
"$BIN" --benchmark_filter='BM_BuildPain001V09$' --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$WORK/vel.json" --benchmark_out_format=json | grep -E "BM_|^Run"
python3 - "$WORK/vel.json" "$WORK/sepa.txt" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = next(b for b in runs if b.get("aggregate_name") == "median")
vel_cpu = 1e9 / median["cpu_time"]
vel_wall = 1e9 / median["real_time"]
print(f"BuildPain001V09 median: {vel_cpu:,.0f} messages per CPU second, {vel_wall:,.0f} per wall second")
for line in open(sys.argv[2]):
    name, cpu, wall = line.split()
    print(f"ratio vel/{name}: {vel_cpu / float(cpu):.1f} by CPU time, {vel_wall / float(wall):.1f} by wall clock")
PY
