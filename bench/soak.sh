#!/usr/bin/env bash
# Soak: ten minutes (SOAK_SECONDS) of mixed traffic over every route the page
# uses against one headless terminal on loopback, at a steady rate
# (SOAK_RATE requests/s) plus bursts of 64 new connections, then checks:
#   - no answer other than the one its input calls for, no transport error;
#   - m2m/status: audit chain valid, queue counts that add up to the payments
#     sent, three audit entries per payment after the first;
#   - resident memory grown within 10 % of the by-design growth per executed
#     payment (BYTES_PER_PAYMENT, from bench-queue_bench) after a warm-up;
#   - open file descriptors and threads back to their values after the warm-up.
# Everything it starts is stopped by PID; files go to a temporary folder.
#   bash bench/soak.sh            # SOAK_SECONDS=600 SOAK_RATE=300 by default
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="${BENCH_BUILD:-$ROOT/build-bench}"
SOAK_SECONDS=${SOAK_SECONDS:-600}
SOAK_RATE=${SOAK_RATE:-300}
WARMUP_SECONDS=${WARMUP_SECONDS:-30}
BYTES_PER_PAYMENT=${BYTES_PER_PAYMENT:-2838}
PORT=${VEL_PORT:-18190}
WORK=$(mktemp -d)
cleanup() {
  [ -n "${VEL_PID:-}" ] && kill "$VEL_PID" 2>/dev/null && wait "$VEL_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

if [ ! -x "$BUILD/vel-terminal" ] || [ ! -x "$BUILD/bench/vel-sample-payments" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEL_BUILD_BENCH=ON -DVEL_BUILD_TESTS=OFF >/dev/null
  cmake --build "$BUILD" -j 2 --target vel-terminal vel-sample-payments
fi
mkdir -p "$WORK/samples" "$WORK/home/Downloads"
"$BUILD/bench/vel-sample-payments" "$WORK/samples"

HOME="$WORK/home" USERPROFILE="$WORK/home" VEL_SETTINGS_FILE="$ROOT/config/demo-settings.conf" \
  "$BUILD/vel-terminal" -headless -port "$PORT" >"$WORK/terminal.out" 2>"$WORK/terminal.err" &
VEL_PID=$!
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$PORT/api/ge/banks" -o /dev/null && break; sleep 0.1; done
# The background warm-up (the thread named vel-warm-up) ends first.
for _ in $(seq 120); do
  grep -qx vel-warm-up /proc/"$VEL_PID"/task/*/comm 2>/dev/null || break
  sleep 0.5
done

fds() { ls "/proc/$VEL_PID/fd" | wc -l; }
threads() { awk '/^Threads:/ {print $2}' "/proc/$VEL_PID/status"; }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$VEL_PID/status"; }
queued() { curl -s "http://127.0.0.1:$PORT/api/ge/m2m/status" | python3 -c 'import json,sys; print(json.load(sys.stdin)["queue_counts"]["TOTAL"])'; }

traffic() {
  python3 "$ROOT/bench/soak/traffic.py" --port "$PORT" --samples "$WORK/samples" --seconds "$1" --rate "$SOAK_RATE"
}
traffic "$WARMUP_SECONDS" >"$WORK/warmup.json"
sleep 8  # idle keep-alive connections time out (5 s), as at the end
# Start values after the warm-up traffic: by then the threads that libraries
# start at load and end on their own (the JavaScript engine's helper of the
# window toolkit, linked in even when headless) are gone.
fds_start=$(fds); threads_start=$(threads)
rss_base=$(rss_kib); payments_base=$(queued)
echo "soak: terminal PID $VEL_PID; after ${WARMUP_SECONDS}s warm-up: $fds_start fds, $threads_start threads," \
  "RSS $rss_base KiB, $payments_base payments queued"

cpu_before=$(awk '{print $14 + $15}' "/proc/$VEL_PID/stat")
traffic "$SOAK_SECONDS" >"$WORK/soak.json"
cpu_after=$(awk '{print $14 + $15}' "/proc/$VEL_PID/stat")
rss_end=$(rss_kib)
sleep 8  # idle keep-alive connections time out (5 s)
fds_end=$(fds); threads_end=$(threads)
curl -s "http://127.0.0.1:$PORT/api/ge/m2m/status" >"$WORK/status.json"

python3 - "$WORK" "$rss_base" "$rss_end" "$payments_base" "$BYTES_PER_PAYMENT" "$fds_start" "$fds_end" \
  "$threads_start" "$threads_end" "$cpu_before" "$cpu_after" "$(getconf CLK_TCK)" <<'PY'
import json, sys
work = sys.argv[1]
rss_base, rss_end, pay_base, per_payment, fd0, fd1, th0, th1, cpu0, cpu1, hz = (int(v) for v in sys.argv[2:])
warm = json.load(open(f"{work}/warmup.json"))
soak = json.load(open(f"{work}/soak.json"))
status = json.load(open(f"{work}/status.json"))
counts = status["queue_counts"]
sent = warm["payments_queued"] + soak["payments_queued"]
failures = []
for phase in (warm, soak):
    if phase["unexpected_answers"] or phase["transport_errors"]:
        failures.append(f"unexpected answers {phase['unexpected_answers']}, transport errors "
                        f"{phase['transport_errors']}: {phase['unexpected_examples'][:3]}")
if not status["audit_chain_valid"]:
    failures.append("audit chain not valid")
if counts["TOTAL"] != sent or counts["DONE"] + counts["ERROR"] != sent or counts["PENDING"] or counts["PROCESSING"]:
    failures.append(f"queue counts {counts} do not add up to {sent} payments sent")
if status["audit_chain_len"] != 1 + 3 * sent:
    failures.append(f"audit chain length {status['audit_chain_len']}, want {1 + 3 * sent}")
executed = counts["TOTAL"] - pay_base
growth = (rss_end - rss_base) * 1024
expected = executed * per_payment
if expected <= 0 or abs(growth - expected) > 0.10 * expected:
    failures.append(f"RSS grew {growth} bytes over {executed} payments, expected {expected} +-10 %")
if fd1 != fd0:
    failures.append(f"open file descriptors {fd0} before, {fd1} after")
if th1 != th0:
    failures.append(f"threads {th0} before, {th1} after")
summary = {
    "requests": soak["requests"], "requests_per_second": soak["requests_per_second"], "bursts": soak["bursts"],
    "payments_sent": sent, "queue_counts": counts, "audit_chain_valid": status["audit_chain_valid"],
    "audit_chain_len": status["audit_chain_len"],
    "rss_kib": {"after_warmup": rss_base, "end": rss_end},
    "rss_growth_bytes": growth, "expected_growth_bytes": expected,
    "rss_growth_per_payment": round(growth / executed) if executed else None,
    "server_cpu_ms_per_request": round((cpu1 - cpu0) * 1000 / hz / max(soak["requests"], 1), 3),
    "fds": [fd0, fd1], "threads": [th0, th1],
    "latency_ms": soak["latency_ms"],
}
print(json.dumps(summary, indent=1))
print(json.dumps({"by_route": soak["by_route"]}, indent=1))
if failures:
    print("SOAK FAILED:\n  " + "\n  ".join(failures))
    sys.exit(1)
print("SOAK PASSED")
PY
