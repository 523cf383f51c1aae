#!/usr/bin/env bash
# IBAN validation side by side on bench/data/ibans.txt: this terminal's
# ValidateAnyIBAN (Google Benchmark), the npm package ibantools under Node and
# Debian's python3-stdnum. Installs the two peers outside the test path:
# python3-stdnum with apt, ibantools into bench/.peers/ (not committed).
# Expects $BENCH_BUILD (set by bench/run.sh) to hold the built benchmarks.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
BENCH_BUILD=${BENCH_BUILD:-$ROOT/build-bench}
LIST="$ROOT/bench/data/ibans.txt"
PEERS="$ROOT/bench/.peers"

SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
if ! dpkg-query -W -f='${Status}' python3-stdnum 2>/dev/null | grep -q "install ok installed"; then
  $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends python3-stdnum
fi
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends nodejs npm
fi
if [ ! -d "$PEERS/node_modules/ibantools" ]; then
  mkdir -p "$PEERS"
  npm install --silent --no-audit --no-fund --prefix "$PEERS" ibantools@4 >/dev/null
fi

ours=$("$BENCH_BUILD/bench/bench-text_bench" --benchmark_filter='^BM_ValidateAnyIBAN$' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=json)
node_line=$(node "$ROOT/bench/compare/iban_ibantools.js" "$LIST" "$PEERS")
py_line=$(/usr/bin/python3 "$ROOT/bench/compare/iban_stdnum.py" "$LIST")

/usr/bin/python3 - "$ours" "$node_line" "$py_line" <<'PY'
import json
import sys

ours = json.loads(sys.argv[1])
median = next(b for b in ours["benchmarks"] if b.get("aggregate_name") == "median")
rows = [{"peer": "vel ValidateAnyIBAN", "list": int(median["list"]), "valid": int(median["valid"]),
         "per_second": median["items_per_second"]}]
rows += [json.loads(sys.argv[2]), json.loads(sys.argv[3])]
fastest_peer = max(r["per_second"] for r in rows[1:])
print("%-22s %6s %6s %16s %8s" % ("validator", "list", "valid", "IBANs/s", "ratio"))
for r in rows:
    print("%-22s %6d %6d %16.0f %8.1fx" % (r["peer"], r["list"], r["valid"], r["per_second"],
                                           rows[0]["per_second"] / r["per_second"]))
print("vel vs fastest peer: %.1fx" % (rows[0]["per_second"] / fastest_peer))
PY
