#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and AddressSanitizer and runs each
# for a while over its corpus. Failing inputs land in fuzz/crashes/<target>/;
# once fixed, move each to tests/fixtures/fuzz/<target>/ with a name that
# says what it caught, where the tests replay it.
#   fuzz/run.sh [seconds-per-target] [target...]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="$root/build-fuzz"

if ! command -v clang++ >/dev/null; then
  echo "fuzz/run.sh: clang++ is required (Debian package clang)" >&2
  exit 1
fi

CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEL_BUILD_TESTS=OFF -DVEL_BUILD_FUZZ=ON -DVEL_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j2 --target vel-fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for bin in "$build"/fuzz/fuzz-*; do targets+=("$(basename "$bin" | sed 's/^fuzz-//')"); done
fi

for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  crashes="$root/fuzz/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  seeds=()
  [ -d "$root/fuzz/corpus/$t" ] && seeds+=("$root/fuzz/corpus/$t")
  echo "== fuzz-$t for ${seconds}s"
  "$build/fuzz/fuzz-$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$crashes/" "$corpus" "${seeds[@]}"
done
