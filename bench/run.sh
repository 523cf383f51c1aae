#!/usr/bin/env bash
# Builds the benchmarks in Release mode and runs them: every Google Benchmark
# binary (bench/*.cpp), then every load scenario (bench/load/*.sh).
# Benchmark-only tools (wrk, nginx, comparison packages) are installed here,
# never by the test path.
#   bash bench/run.sh                 # everything
#   bash bench/run.sh json banks      # only names containing one of the words
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
export BENCH_BUILD="$ROOT/build-bench"

bash scripts/install-deps.sh
need=()
for p in wrk nginx-light curl python3 libxdamage-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

cmake -S . -B "$BENCH_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEL_BUILD_BENCH=ON -DVEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$BENCH_BUILD" -j "$(nproc)"

selected() {
  [ $# -eq 0 ] && return 0
  local name=$1; shift
  for w in "${FILTERS[@]}"; do [[ "$name" == *"$w"* ]] && return 0; done
  return 1
}
FILTERS=("$@")

for bin in "$BENCH_BUILD"/bench/bench-*; do
  name=$(basename "$bin")
  if [ ${#FILTERS[@]} -eq 0 ] || selected "$name" "${FILTERS[@]}"; then
    echo "== $name"
    "$bin" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
  fi
done
for script in bench/load/*.sh; do
  name=$(basename "$script" .sh)
  if [ ${#FILTERS[@]} -eq 0 ] || selected "$name" "${FILTERS[@]}"; then
    echo "== load: $name"
    bash "$script"
  fi
done
