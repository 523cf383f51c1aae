#!/usr/bin/env bash
# GET of one API path under wrk -t2 -c32 -d10s, side by side with nginx
# serving the very same bytes from a file on another loopback port, in one run.
# With STALL="HEADS BODIES IDLE", that many other clients hold unfinished
# heads, unfinished bodies and idle keep-alive connections on each server
# during its run, and how long each server took to close them is shown.
#   bash bench/load/lib/get_vs_nginx.sh /api/ge/banks
set -euo pipefail
ROUTE=${1:?usage: get_vs_nginx.sh API_PATH}
ROOT=$(cd "$(dirname "$0")/../../.." && pwd)
BIN="${BENCH_BUILD:-$ROOT/build-bench}/vel-terminal"
WORK=$(mktemp -d)
VEL_PORT=${VEL_PORT:-18185}
NGINX_PORT=${NGINX_PORT:-18186}
cleanup() {
  [ -n "${VEL_PID:-}" ] && kill "$VEL_PID" 2>/dev/null || true
  [ -f "$WORK/nginx.pid" ] && kill "$(cat "$WORK/nginx.pid")" 2>/dev/null || true
  jobs -p | xargs -r kill 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
ulimit -n "$(ulimit -Hn)"

VEL_SETTINGS_FILE="$ROOT/config/demo-settings.conf" "$BIN" -headless -port "$VEL_PORT" >/dev/null &
VEL_PID=$!
for _ in $(seq 50); do curl -sf "http://127.0.0.1:$VEL_PORT$ROUTE" -o "$WORK/body.json" && break; sleep 0.1; done

chmod 755 "$WORK"
mkdir -p "$WORK/www"
cp "$WORK/body.json" "$WORK/www/body.json"
chmod -R a+rX "$WORK/www"
cat > "$WORK/nginx.conf" <<CONF
worker_processes auto;
worker_rlimit_nofile 8192;
pid $WORK/nginx.pid;
error_log $WORK/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  client_header_timeout 20s;
  client_body_timeout 20s;
  keepalive_timeout 5s;
  types { "application/json; charset=utf-8" json; }
  server {
    listen 127.0.0.1:$NGINX_PORT;
    location = $ROUTE { alias $WORK/www/body.json; default_type "application/json; charset=utf-8"; }
    location = /api/ge/process { return 200; }
  }
}
CONF
nginx -c "$WORK/nginx.conf" -p "$WORK"
sleep 0.3
cmp <(curl -s "http://127.0.0.1:$NGINX_PORT$ROUTE") "$WORK/body.json"

run() {
  local stall=""
  if [ -n "${STALL:-}" ]; then
    # shellcheck disable=SC2086
    python3 "$ROOT/bench/load/lib/stall_clients.py" "$1" $STALL > "$WORK/$2-stall.txt" &
    stall=$!
    sleep 2
  fi
  wrk -t2 -c32 -d10s --latency "http://127.0.0.1:$1$ROUTE" | tee "$WORK/$2.txt"
  if [ -n "$stall" ]; then
    # The stalled clients wait for the server to close them (at most 70 s).
    for _ in $(seq 70); do kill -0 "$stall" 2>/dev/null || break; sleep 1; done
    kill "$stall" 2>/dev/null || true
    wait "$stall" 2>/dev/null || true
    cat "$WORK/$2-stall.txt"
  fi
}
echo "-- vel-terminal"; run "$VEL_PORT" vel
echo "-- nginx"; run "$NGINX_PORT" nginx
python3 - "$WORK/vel.txt" "$WORK/nginx.txt" <<'PY'
import re, sys
def read(path):
    text = open(path).read()
    rps = float(re.search(r"Requests/sec:\s+([\d.]+)", text).group(1))
    value, unit = re.search(r"\s99%\s+([\d.]+)(us|ms|s)", text).groups()
    return rps, float(value) * {"us": 0.001, "ms": 1.0, "s": 1000.0}[unit]
(vel_rps, vel_p99), (ngx_rps, ngx_p99) = read(sys.argv[1]), read(sys.argv[2])
print(f"requests/s vel/nginx = {vel_rps:.0f}/{ngx_rps:.0f} = {vel_rps / ngx_rps:.2f}; "
      f"p99 vel/nginx = {vel_p99:.2f}/{ngx_p99:.2f} ms = {vel_p99 / ngx_p99:.1f}x")
PY
