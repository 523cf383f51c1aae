#!/usr/bin/env bash
# Runs the terminal, and beside it the officer-side service when nothing
# listens on the service's port yet (another copy, or a shared one, is then
# used as it is). The service started here stops with the terminal.
# Usage: scripts/run.sh BUILD_DIR [terminal options...]
set -uo pipefail

build_dir="$1"
shift
officer_port="${OFFICER_PORT:-8080}"

officer_pid=""
stop_officer() {
  if [ -n "$officer_pid" ]; then
    kill "$officer_pid" 2>/dev/null
    wait "$officer_pid" 2>/dev/null
    officer_pid=""
  fi
}
trap stop_officer EXIT
trap 'exit 130' INT TERM

if (exec 3<>"/dev/tcp/127.0.0.1/$officer_port") 2>/dev/null; then
  echo "run: something already listens on 127.0.0.1:$officer_port; the terminal will use it"
else
  "$build_dir/vel-officer" -port "$officer_port" &
  officer_pid=$!
fi

"$build_dir/vel-terminal" "$@"
