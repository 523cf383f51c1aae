#!/usr/bin/env bash
# Runs the Windows installer silently under Wine, checks the installed program
# answers GET /api/ge/banks and the Start-menu shortcut and the uninstall entry
# under HKCU are there, then runs the uninstaller silently and checks that it
# leaves nothing behind: the users' folders hold the same files as before the
# installation and the uninstall entry is gone.
#   bash tests/windows/installer_test.sh path/to/VEL-TIRA-Setup-<version>.exe
# WINEPREFIX: a fresh temporary prefix unless given.
set -euo pipefail
setup=$(realpath "$1")
port=${PORT:-18393}
. "$(dirname "$0")/lib/wine_session.sh"
fail() { echo "installer_test: $*" >&2; exit 1; }

users="$WINEPREFIX/drive_c/users"
install_dir="$users/$(id -un)/AppData/Local/Programs/VEL-TIRA"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VEL-TIRA'
# Every file and folder under the users' folders, except the copy of itself
# that an NSIS uninstaller runs from the temporary folder (Temp/~nsuN.tmp):
# it cannot delete itself while running and is left for the system's
# clean-up, as on Windows.
snapshot() {
  wineserver -w
  (cd "$users" && find . | grep -v '/Temp/~nsu[0-9]*\.tmp' | sort) >"$work/$1.files"
}
snapshot before

wine "$setup" /S || fail "the installer failed"
wineserver -w
[ -f "$install_dir/vel-terminal.exe" ] || fail "vel-terminal.exe is not installed in $install_dir"
[ -f "$install_dir/Uninstall.exe" ] || fail "no uninstaller in $install_dir"
find "$users" -name 'VEL-TIRA Vovizaz Client Terminal.lnk' | grep -q . || fail "no Start-menu shortcut"
wine reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 || fail "no uninstall entry under HKCU"

wine "$install_dir/vel-terminal.exe" -headless -port "$port" >"$work/out.txt" 2>&1 &
server=$!
for _ in $(seq 1 300); do
  curl -sf "http://127.0.0.1:$port/api/ge/banks" -o "$work/banks.json" && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.2
done
grep -q '"bic": "BAGAGE22"' "$work/banks.json" 2>/dev/null ||
  { cat "$work/out.txt" >&2; fail "the installed program did not answer /api/ge/banks"; }
kill "$server" 2>/dev/null || true
wait "$server" 2>/dev/null || true
server=""
wineserver -k 2>/dev/null || true
# The program's own data (web view folder, settings) is the user's, not the
# installer's: only what the installer put in place must go.
rm -rf "$users/$(id -un)/AppData/Local/VEL-TIRA" "$users/$(id -un)/Downloads/"*

wine "$install_dir/Uninstall.exe" /S || fail "the uninstaller failed"
# The uninstaller copies itself away and returns at once; wait for its copy.
for _ in $(seq 1 100); do [ -e "$install_dir" ] || break; sleep 0.2; done
wineserver -w
[ -e "$install_dir" ] && fail "the install folder is left: $(find "$install_dir")"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall entry is left under HKCU"
snapshot after
diff "$work/before.files" "$work/after.files" >&2 || fail "files differ after uninstalling"
echo "installer_test: installed silently, served, uninstalled leaving nothing ($(basename "$setup"))"
