#!/usr/bin/env bash
# Installs or removes the terminal as a desktop application: the executable,
# its desktop entry and its icon in the hicolor theme.
#   bash scripts/desktop-install.sh install|uninstall
# Settings from the environment: PREFIX (/usr/local), DESTDIR (staging root,
# empty for the real system), BINARY (the built executable, for install).
# uninstall removes exactly the files install puts in place.
set -euo pipefail
cd "$(dirname "$0")/.."

PREFIX=${PREFIX:-/usr/local}
ROOT="${DESTDIR:-}${PREFIX}"
BINARY=${BINARY:-build/vel-terminal}
ICON_SIZES=(16 32 48 64 256)
ICONS="$ROOT/share/icons/hicolor"

# Each line: source, destination, mode.
files() {
  echo "$BINARY $ROOT/bin/vel-terminal 0755"
  echo "terminal-app/resources/vel-terminal.desktop $ROOT/share/applications/vel-terminal.desktop 0644"
  for s in "${ICON_SIZES[@]}"; do
    echo "terminal-app/resources/icon/icon-terminal-ge-$s.png $ICONS/${s}x${s}/apps/vel-terminal.png 0644"
  done
  echo "terminal-app/resources/icon/icon-terminal-ge.svg $ICONS/scalable/apps/vel-terminal.svg 0644"
}

# Where the icon theme already has a cache, desktops look icons up through
# it: bring it up to date. Staging roots and themes without a cache are left
# as they are, so nothing but the files above is ever added.
refresh_icon_cache() {
  [ -z "${DESTDIR:-}" ] && [ -f "$ICONS/icon-theme.cache" ] || return 0
  gtk-update-icon-cache -q -t -f "$ICONS" || true
}

case "${1:-}" in
  install)
    files | while read -r src dst mode; do install -D -m "$mode" "$src" "$dst"; done
    refresh_icon_cache
    ;;
  uninstall)
    files | while read -r _ dst _; do rm -f "$dst"; done
    refresh_icon_cache
    ;;
  *)
    echo "usage: $0 install|uninstall" >&2
    exit 2
    ;;
esac
