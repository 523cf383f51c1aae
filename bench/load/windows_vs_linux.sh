#!/usr/bin/env bash
# The Windows build under Wine beside the Linux build, in one run: program
# size (stripped), start-up to the first answer (GET /api/ge/banks; median of
# RUNS starts) and CPU per POST /api/ge/process (the German sample, REQUESTS
# requests one after another; the program's CPU time, and under Wine also
# the wineserver's, read from /proc before and after).
#   bash bench/load/windows_vs_linux.sh [linux-binary] [windows-exe]
set -euo pipefail
cd "$(dirname "$0")/../.."
linux=${1:-build/vel-terminal}
windows=${2:-build-windows/vel-terminal.exe}
runs=${RUNS:-5}
requests=${REQUESTS:-300}
port=18397
body=bench/load/process_de.json
. tests/windows/lib/wine_session.sh
export HOME=$work

cat >"$work/windows-terminal" <<WRAPPER
#!/usr/bin/env bash
exec wine "$(realpath "$windows")" "\$@"
WRAPPER
chmod +x "$work/windows-terminal"

ticks() {  # user + system clock ticks of the processes given
  local sum=0
  for p in "$@"; do
    [ -r "/proc/$p/stat" ] || continue
    sum=$((sum + $(awk '{print $14 + $15}' "/proc/$p/stat")))
  done
  echo "$sum"
}

measure() {  # name, program
  local name=$1 program=$2 starts=()
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    "$program" -headless -port "$port" >/dev/null 2>&1 &
    server=$!
    until curl -sf --noproxy '*' "http://127.0.0.1:$port/api/ge/banks" -o /dev/null; do sleep 0.01; done
    t1=$(date +%s%N)
    starts+=($(((t1 - t0) / 1000000)))
    kill "$server"; wait "$server" 2>/dev/null || true; server=""
    wineserver -w 2>/dev/null || true
  done
  "$program" -headless -port "$port" >/dev/null 2>&1 &
  server=$!
  until curl -sf --noproxy '*' "http://127.0.0.1:$port/api/ge/banks" -o /dev/null; do sleep 0.01; done
  for _ in $(seq 20); do  # warm-up
    curl -sf --noproxy '*' -H 'Content-Type: application/json' --data-binary "@$body" \
      "http://127.0.0.1:$port/api/ge/process" -o /dev/null
  done
  local server_pids=("$server" $(pgrep -x wineserver || true))
  local before after t0 t1
  before=$(ticks "${server_pids[@]}")
  t0=$(date +%s%N)
  for _ in $(seq "$requests"); do
    curl -sf --noproxy '*' -H 'Content-Type: application/json' --data-binary "@$body" \
      "http://127.0.0.1:$port/api/ge/process" -o /dev/null
  done
  t1=$(date +%s%N)
  after=$(ticks "${server_pids[@]}")
  kill "$server"; wait "$server" 2>/dev/null || true; server=""
  local hz; hz=$(getconf CLK_TCK)
  local median; median=$(printf '%s\n' "${starts[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
  printf '%-8s start-up to first answer: median %s ms (%s); process: %.2f ms CPU per request, %.2f ms wall per request\n' \
    "$name" "$median" "${starts[*]}" "$(awk "BEGIN {print ($after - $before) * 1000 / $hz / $requests}")" \
    "$(awk "BEGIN {print ($t1 - $t0) / 1000000 / $requests}")"
}

strip_size() { cp "$1" "$work/s"; ${2}strip "$work/s" 2>/dev/null || true; stat -c %s "$work/s"; }
echo "== Windows build under $(wine --version) beside the Linux build, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $(date '+%Y-%m-%d %H:%M')"
echo "size (stripped): Linux $(strip_size "$linux" "") bytes (shared libraries), Windows $(strip_size "$windows" x86_64-w64-mingw32-) bytes (libraries linked in)"
measure Linux "$(realpath "$linux")"
measure Windows "$work/windows-terminal"
