#!/usr/bin/env bash
# POST /api/ge/process with the DE sample payment under wrk (2 threads, 8
# connections, 15 s), then the machine's own RSA-2048 signing rate on both
# cores right after: one signature per payment is the floor of the route.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BIN="${BENCH_BUILD:-$ROOT/build-bench}/vel-terminal"
WORK=$(mktemp -d)
VEL_PORT=${VEL_PORT:-18187}
DURATION=${DURATION:-15s}
CONNECTIONS=${CONNECTIONS:-8}
cleanup() {
  [ -n "${VEL_PID:-}" ] && kill "$VEL_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

VEL_SETTINGS_FILE="$ROOT/config/demo-settings.conf" "$BIN" -headless -port "$VEL_PORT" >/dev/null &
VEL_PID=$!
for _ in $(seq 50); do curl -sf "http://127.0.0.1:$VEL_PORT/api/ge/banks" -o /dev/null && break; sleep 0.1; done

BODY="$ROOT/bench/load/process_de.json"
curl -sf -X POST --data-binary @"$BODY" "http://127.0.0.1:$VEL_PORT/api/ge/process" -o "$WORK/answer.json"
python3 - "$WORK/answer.json" <<'PY'
import json, sys
a = json.load(open(sys.argv[1]))
assert a["ok"] and a["m2m"]["queue_state"] == "DONE", "the DE payment must be released"
print(f"answer {len(open(sys.argv[1], 'rb').read())} bytes, queue state {a['m2m']['queue_state']}")
PY

cat > "$WORK/post.lua" <<LUA
local f = io.open("$BODY", "rb")
wrk.method = "POST"
wrk.body = f:read("*a")
f:close()
wrk.headers["Content-Type"] = "application/json"
LUA

rss_before=$(awk '/VmRSS/ {print $2}' "/proc/$VEL_PID/status")
echo "-- POST /api/ge/process (DE), wrk -t2 -c$CONNECTIONS -d$DURATION"
wrk -t2 -c"$CONNECTIONS" -d"$DURATION" --latency -s "$WORK/post.lua" "http://127.0.0.1:$VEL_PORT/api/ge/process" \
  | tee "$WORK/wrk.txt"
rss_after=$(awk '/VmRSS/ {print $2}' "/proc/$VEL_PID/status")
payments=$(curl -s "http://127.0.0.1:$VEL_PORT/api/ge/m2m/status" | python3 -c 'import json,sys; print(json.load(sys.stdin)["queue_counts"]["TOTAL"])')
kill "$VEL_PID"; wait "$VEL_PID" 2>/dev/null || true; VEL_PID=

echo "-- openssl speed -seconds 3 -multi 2 rsa2048"
openssl speed -seconds 3 -multi 2 rsa2048 2>/dev/null | tee "$WORK/rsa.txt" | grep -E "^rsa 2048|sign/s" | tail -2

process_rps=$(awk '/Requests\/sec/ {print $2}' "$WORK/wrk.txt")
# The summary line reads: rsa 2048 bits <sign time> <verify time> <sign/s> <verify/s>.
sign_rate=$(awk '/^rsa 2048 bits/ {print $6}' "$WORK/rsa.txt")
python3 - "$process_rps" "$sign_rate" "$rss_before" "$rss_after" "$payments" <<'PY'
import sys
rps, sign, rss0, rss1, n = (float(v) for v in sys.argv[1:])
print(f"process {rps:.0f} req/s, RSA-2048 {sign:.0f} sign/s: ratio {rps / sign:.2f}")
print(f"server RSS grew {(rss1 - rss0) / 1024:.1f} MiB over {n:.0f} payments: {(rss1 - rss0) * 1024 / max(n, 1):.0f} bytes per payment")
PY
