#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each over its corpus until it has made
# RUNS executions (default 10^6) or spent the given seconds, whichever comes
# first; each run's closing statistics (executions, time, coverage) are
# summed up at the end, its whole log kept in build-fuzz/logs/. Failing inputs land in fuzz/crashes/<target>/;
# once fixed, move each to tests/fixtures/fuzz/<target>/ with a name that
# says what it caught, where the tests replay it.
#   fuzz/run.sh [seconds-per-target] [target...]      RUNS=N to change the cap
#   (RUNS=-1: no cap, only the seconds),
#   TIMEOUT=S for the seconds one input may take (default 10; poppler under
#   the sanitizers can spend a minute on a file a normal build reads in 50 ms)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-1800}"
runs="${RUNS:-1000000}"
timeout="${TIMEOUT:-10}"
shift || true
build="$root/build-fuzz"

if ! command -v clang++ >/dev/null; then
  echo "fuzz/run.sh: clang++ is required (Debian package clang)" >&2
  exit 1
fi

CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEL_BUILD_TESTS=OFF -DVEL_BUILD_FUZZ=ON -DVEL_SANITIZE=address,undefined >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  cmake --build "$build" -j2 --target vel-fuzzers
  for bin in "$build"/fuzz/fuzz-*; do targets+=("$(basename "$bin" | sed 's/^fuzz-//')"); done
else
  # Named targets: build only those, not every fuzzer.
  cmake --build "$build" -j2 --target "${targets[@]/#/fuzz-}"
fi

for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  crashes="$root/fuzz/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  seeds=()
  [ -d "$root/fuzz/corpus/$t" ] && seeds+=("$root/fuzz/corpus/$t")
  mkdir -p "$build/logs"
  echo "== fuzz-$t: up to $runs executions or ${seconds}s"
  status=0
  "$build/fuzz/fuzz-$t" -runs="$runs" -max_total_time="$seconds" -max_len=65536 -timeout="$timeout" -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "${seeds[@]}" >"$build/logs/$t.log" 2>&1 || status=$?
  summary=$(awk '/stat::number_of_executed_units/ {n=$2} /stat::average_exec_per_sec/ {r=$2}
                 /cov: [0-9]+/ {for (i=1;i<=NF;i++) {if ($i=="cov:") c=$(i+1); if ($i=="ft:") f=$(i+1)}}
                 END {printf "%s executions, %s/s, cov %s, ft %s", n, r, c, f}' "$build/logs/$t.log")
  found=$(find "$crashes" -type f | wc -l)
  echo "fuzz-$t: $summary, exit $status, $found failing inputs in fuzz/crashes/$t"
done
