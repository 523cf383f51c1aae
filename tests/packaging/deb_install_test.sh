#!/usr/bin/env bash
# Installs the terminal's Debian package with apt, checks that the installed
# program serves (`vel-terminal -headless` answering GET /api/ge/banks) and
# that its desktop entry and icons are in place, then removes the package
# and checks that none of its files is left behind.
#   bash tests/packaging/deb_install_test.sh path/to/vel-terminal_<v>_<arch>.deb
# Needs root (or sudo): it installs into the real system.
set -euo pipefail

deb=$(realpath "$1")
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
port=${PORT:-18391}
work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "deb_install_test: $*" >&2; exit 1; }

if dpkg-query -W -f='${Status}' vel-terminal 2>/dev/null | grep -q "install ok installed"; then
  fail "vel-terminal is already installed here; remove it first"
fi

# Dependencies come from the package's own Depends line, resolved by apt.
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get install failed"; }
dpkg-query -L vel-terminal | while read -r f; do [ -f "$f" ] && echo "$f"; done >"$work/files"
dpkg-deb -f "$deb" Depends | grep -q "libc6" || fail "Depends was not computed from the program"

for f in /usr/bin/vel-terminal /usr/share/applications/vel-terminal.desktop \
         /usr/share/icons/hicolor/256x256/apps/vel-terminal.png \
         /usr/share/icons/hicolor/scalable/apps/vel-terminal.svg /usr/share/doc/vel-terminal/copyright; do
  grep -qx "$f" "$work/files" || fail "$f is not in the package"
done
grep -q "^License: GPL-3+" /usr/share/doc/vel-terminal/copyright || fail "the copyright file names no GPL-3+"
desktop-file-validate /usr/share/applications/vel-terminal.desktop || fail "desktop entry does not validate"

HOME="$work" vel-terminal -headless -port "$port" >"$work/out.txt" 2>&1 &
server=$!
for _ in $(seq 1 100); do
  curl -sf "http://127.0.0.1:$port/api/ge/banks" -o "$work/banks.json" && break
  sleep 0.1
done
grep -q '"bic": "BAGAGE22"' "$work/banks.json" 2>/dev/null || { cat "$work/out.txt" >&2; fail "the installed program did not answer /api/ge/banks"; }
kill "$server"; wait "$server" 2>/dev/null || true; server=""

$SUDO env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q --purge vel-terminal >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get remove failed"; }
while read -r f; do
  [ -e "$f" ] && fail "$f was left behind after removal"
done <"$work/files"
echo "deb_install_test: installed, served, removed cleanly ($(wc -l <"$work/files") files)"
