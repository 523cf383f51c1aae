#!/usr/bin/env bash
# pain.001.001.09 messages per second, one thread each, in one run:
# BuildPain001V09 (bench-pain001_bench) against the npm package sepa building
# the same one-transaction credit transfer. Five rounds alternate between the
# two so that both see the same machine load; medians are compared, by CPU
# time and by wall clock. sepa is installed with npm into bench/.peers
# (ignored by git), never by the test path.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BIN="${BENCH_BUILD:-$ROOT/build-bench}/bench/bench-pain001_bench"
PEER="$ROOT/bench/.peers/sepa"
SEPA_VERSION=3.0.0
ROUNDS=${ROUNDS:-5}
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

echo "-- node $(node --version), sepa $SEPA_VERSION; load average $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq "$ROUNDS"); do
  node "$ROOT/bench/load/sepa_pain001.mjs" "$PEER/node_modules/sepa" 2>"$WORK/sepa.xml" >>"$WORK/sepa.txt"
  "$BIN" --benchmark_filter='BM_BuildPain001V09$' --benchmark_min_time=2 --benchmark_format=json 2>/dev/null |
    python3 -c "import json,sys; b=json.load(sys.stdin)['benchmarks'][0]; print('vel', 1e9/b['cpu_time'], 1e9/b['real_time'])" \
    >>"$WORK/sepa.txt"
done
python3 - "$WORK/sepa.txt" <<'PY'
import statistics, sys
rates = {}
for line in open(sys.argv[1]):
    name, cpu, wall = line.split()
    rates.setdefault(name, ([], []))
    rates[name][0].append(float(cpu))
    rates[name][1].append(float(wall))
med = {name: (statistics.median(c), statistics.median(w)) for name, (c, w) in rates.items()}
for name, (cpu, wall) in med.items():
    print(f"{name:20s} {cpu:>10,.0f} messages per CPU second {wall:>10,.0f} per wall second")
vel_cpu, vel_wall = med.pop("vel")
for name, (cpu, wall) in med.items():
    print(f"ratio vel/{name}: {vel_cpu / cpu:.1f} by CPU time, {vel_wall / wall:.1f} by wall clock")
PY
