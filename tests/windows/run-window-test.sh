#!/usr/bin/env bash
# Runs the Windows window test under Wine, in a fresh prefix whose virtual
# desktop is VEL_DESKTOP (1920x1080 unless given) at VEL_DPI dots per inch
# (96 unless given), on a virtual X server.
#
#   tests/windows/run-window-test.sh <test-windows-window.exe> <icon file> [<stand-in runtime dll>]
#
# Exits with the test's own status; its output ends with "N passed, N failed".
set -euo pipefail

# Inside the X server: the prefix and its desktop, then the test.
if [[ "${1:-}" == --inside ]]; then
  shift
  test_exe=$1 icon=$2 stand_in=${3:-}
  wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$desktop" /f >/dev/null
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
  # The desktop setting is read when the session's first program starts.
  wineserver -w
  args=("$(winepath -w "$icon")" --expect-no-runtime)
  [[ -n "$stand_in" ]] && args+=("$(winepath -w "$stand_in")")
  cd "$WINEPREFIX/.."
  exec wine "$test_exe" "${args[@]}"
fi

desktop=${VEL_DESKTOP:-1920x1080} dpi=${VEL_DPI:-96}
export desktop dpi
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
xvfb-run -a -s "-screen 0 ${desktop}x24" bash "$0" --inside "$(realpath "$1")" "$(realpath "$2")" \
  ${3:+"$(realpath "$3")"}
