# Sourced by the Wine checks: a temporary folder ($work) with a fresh prefix
# in it unless WINEPREFIX names one, made ready, with Wine's own messages off.
# On exit the program the check started as $server, the prefix's Wine server
# and the folder go.
work=$(mktemp -d)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX=${WINEPREFIX:-$work/prefix}
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
wineboot -i >/dev/null 2>&1
