#!/usr/bin/env bash
# The officer-side service's book under load, in one run:
#   1. the disk's own synchronous write rate (write + fdatasync of 4 KiB) in
#      the folder that holds the book: the floor one durable commit per
#      message would give;
#   2. acknowledged pain.001 submissions per second (each answered only once
#      committed durably) with 1, 8 and 32 concurrent clients;
#   3. the console's payment list with 100,000 payments booked, page by page.
# SQLite by default; BOOK=postgres runs the same against a temporary
# PostgreSQL server (initdb in a temporary folder, Unix socket only, run as
# the postgres user when started as root) named by officer.database_url.
#   BENCH_BUILD=$PWD/build bash bench/load/officer_book.sh
#   BOOK=postgres BENCH_BUILD=$PWD/build bash bench/load/officer_book.sh
# DURATION (seconds per submission run, default 10), LIST_PAYMENTS (100000),
# CLIENTS ("1 8 32"), OFFICER_BENCH_PORT (18080).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BENCH_BUILD:-$PWD/build-bench}
officer=$build/vel-officer
port=${OFFICER_BENCH_PORT:-18080}
base=http://127.0.0.1:$port
duration=${DURATION:-10}
list_payments=${LIST_PAYMENTS:-100000}
clients=${CLIENTS:-1 8 32}
book=${BOOK:-sqlite}
template=$PWD/tests/fixtures/golden/pain001_domestic_gel.xml
load="python3 $PWD/bench/load/lib/officer_load.py"
work=$(mktemp -d "${TMPDIR:-/tmp}/vel-officer-bench-XXXXXX")
export VEL_OFFICER_API_KEY=bench-key VEL_OFFICER_TARIFF="ATS:GEL=1.00, *:*=1.50"
pid=""
pg_user=""
pg_bin=""

as_pg() { if [ -n "$pg_user" ]; then runuser -u "$pg_user" -- "$@"; else "$@"; fi; }

cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  [ -n "$pg_bin" ] && as_pg "$pg_bin/pg_ctl" -D "$work/pg" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

start_postgres() {
  pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
  [ -x "$pg_bin/initdb" ] || { echo "BOOK=postgres needs Debian's postgresql (scripts/install-deps.sh)" >&2; exit 1; }
  if [ "$(id -u)" -eq 0 ]; then pg_user=postgres; chown "$pg_user" "$work"; fi
  as_pg mkdir -p "$work/pg" "$work/pgsock"
  as_pg "$pg_bin/initdb" -D "$work/pg" -A trust -U bench >/dev/null
  as_pg "$pg_bin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w \
    -o "-k $work/pgsock -c listen_addresses='' -c fsync=on -c synchronous_commit=on" start >/dev/null
  as_pg "$pg_bin/createdb" -h "$work/pgsock" -U bench book
  export VEL_OFFICER_DATABASE_URL="postgresql://bench@/book?host=$work/pgsock"
}

# Starts a service over a fresh book (a fresh database for PostgreSQL).
start_officer() {
  local data=$1
  if [ "$book" = postgres ]; then
    as_pg "$pg_bin/dropdb" -h "$work/pgsock" -U bench --if-exists book
    as_pg "$pg_bin/createdb" -h "$work/pgsock" -U bench book
  fi
  mkdir -p "$data"
  "$officer" -port "$port" -data "$data" >/dev/null 2>"$work/officer.log" &
  pid=$!
  for _ in $(seq 200); do
    curl -fs "$base/api/audit" >/dev/null 2>&1 && break
    sleep 0.05
  done
  curl -fs "$base/api/audit" >/dev/null || { cat "$work/officer.log" >&2; exit 1; }
  if [ "$book" = postgres ] && \
     ! as_pg "$pg_bin/psql" -h "$work/pgsock" -U bench -d book -tAc "SELECT to_regclass('payments')" | grep -q payments; then
    echo "this vel-officer ignores officer.database_url: its book is not in PostgreSQL" >&2
    exit 1
  fi
}

stop_officer() { kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""; }

[ -x "$officer" ] || { echo "no $officer (build the vel-officer target)" >&2; exit 1; }
[ "$book" = postgres ] && start_postgres
echo "== officer book: $book, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $(date '+%Y-%m-%d %H:%M')"
disk_dir=$work/book; [ "$book" = postgres ] && disk_dir=$work/pg
mkdir -p "$disk_dir"
as_pg $load disk "$disk_dir" 3

for c in $clients; do
  start_officer "$work/book-$c"
  $load submit "$base" bench-key "$template" "$c" "$duration"
  stop_officer
done
as_pg $load disk "$disk_dir" 3

start_officer "$work/book-list"
$load seed "$base" bench-key "$template" "$list_payments" 1000
$load pages "$base" 50 20
stop_officer
