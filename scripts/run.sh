#!/usr/bin/env bash
# Runs the terminal, and beside it the officer-side service when nothing
# listens on the service's port yet; when something does, it says so and
# starts none (the terminal then sends only to a program that proves it holds
# the officer key). The service started here stops with the terminal.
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
  echo "run: 127.0.0.1:$officer_port is already held by another program, so no officer-side service was started" \
    "here. The terminal sends payments there only if that program proves it holds the officer key;" \
    "otherwise sending says the service there is not the officer-side service." >&2
else
  echo "run: starting the officer-side service on 127.0.0.1:$officer_port"
  "$build_dir/vel-officer" -port "$officer_port" &
  officer_pid=$!
fi

"$build_dir/vel-terminal" "$@"
