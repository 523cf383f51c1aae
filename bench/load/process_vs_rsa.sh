#!/usr/bin/env bash
# POST /api/ge/process with the DE sample payment under wrk (2 threads, 8
# connections, 15 s), then the machine's own RSA-2048 signing rate on both
# cores right after: one signature per payment is the floor of the route.
# Also: the server's CPU time per request over the run against openssl's CPU
# time per signature, and the first and second answers after start-up.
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

BODY="$ROOT/bench/load/process_de.json"
start_terminal() {
  VEL_SETTINGS_FILE="$ROOT/config/demo-settings.conf" "$BIN" -headless -port "$VEL_PORT" >/dev/null 2>&1 &
  VEL_PID=$!
  for _ in $(seq 100); do curl -sf "http://127.0.0.1:$VEL_PORT/api/ge/banks" -o /dev/null && break; sleep 0.05; done
}
post_time() {
  curl -s -o /dev/null -w '%{time_total}' -X POST --data-binary @"$BODY" "http://127.0.0.1:$VEL_PORT/api/ge/process"
}
# The page asks for its first result at least a page load after the
# readiness probe answered; here the first request follows the probe at once.
# Each start-up is measured twice: the first request right after the probe,
# and after a one-second pause (about what loading the page takes).
for pause in 0 0 0 1 1 1; do
  start_terminal
  sleep "$pause"
  first=$(post_time); second=$(post_time)
  echo "start-up, first request ${pause}s after ready: first answer ${first}s, second ${second}s"
  kill "$VEL_PID"; wait "$VEL_PID" 2>/dev/null || true; VEL_PID=
done

start_terminal
sleep 1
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
payments_before=$(curl -s "http://127.0.0.1:$VEL_PORT/api/ge/m2m/status" | python3 -c 'import json,sys; print(json.load(sys.stdin)["queue_counts"]["TOTAL"])')
cpu_before=$(awk '{print $14 + $15}' "/proc/$VEL_PID/stat")
echo "-- POST /api/ge/process (DE), wrk -t2 -c$CONNECTIONS -d$DURATION"
wrk -t2 -c"$CONNECTIONS" -d"$DURATION" --latency -s "$WORK/post.lua" "http://127.0.0.1:$VEL_PORT/api/ge/process" \
  | tee "$WORK/wrk.txt"
cpu_after=$(awk '{print $14 + $15}' "/proc/$VEL_PID/stat")
rss_after=$(awk '/VmRSS/ {print $2}' "/proc/$VEL_PID/status")
payments=$(curl -s "http://127.0.0.1:$VEL_PORT/api/ge/m2m/status" | python3 -c 'import json,sys; print(json.load(sys.stdin)["queue_counts"]["TOTAL"])')
kill "$VEL_PID"; wait "$VEL_PID" 2>/dev/null || true; VEL_PID=

echo "-- openssl speed -seconds 3 rsa2048 (CPU time of one process)"
single_rate=$(openssl speed -seconds 3 rsa2048 2>/dev/null | awk '/^rsa 2048 bits/ {print $6}')
echo "-- openssl speed -seconds 3 -multi 2 rsa2048"
openssl speed -seconds 3 -multi 2 rsa2048 2>/dev/null | tee "$WORK/rsa.txt" | grep -E "^rsa 2048|sign/s" | tail -2

process_rps=$(awk '/Requests\/sec/ {print $2}' "$WORK/wrk.txt")
# The summary line reads: rsa 2048 bits <sign time> <verify time> <sign/s> <verify/s>.
sign_rate=$(awk '/^rsa 2048 bits/ {print $6}' "$WORK/rsa.txt")
python3 - "$process_rps" "$sign_rate" "$rss_before" "$rss_after" "$payments" "$payments_before" \
  "$cpu_before" "$cpu_after" "$(getconf CLK_TCK)" "$single_rate" <<'PY'
import sys
rps, sign, rss0, rss1, n, n0, cpu0, cpu1, hz, single = (float(v) for v in sys.argv[1:])
cpu_per_request = (cpu1 - cpu0) / hz / max(n - n0, 1)
print(f"server CPU {cpu_per_request * 1e6:.0f} us per request over {n - n0:.0f} requests; "
      f"one RSA-2048 signature {1e6 / single:.0f} us CPU: {cpu_per_request * single:.2f} signatures per request")
print(f"process {rps:.0f} req/s, RSA-2048 {sign:.0f} sign/s: ratio {rps / sign:.2f}")
print(f"server RSS grew {(rss1 - rss0) / 1024:.1f} MiB over {n:.0f} payments: {(rss1 - rss0) * 1024 / max(n, 1):.0f} bytes per payment")
PY
