#!/usr/bin/env bash
# Runs the Windows installer silently under Wine into a folder of the user's
# choosing, checks the installed program answers GET /api/ge/banks and the
# Start-menu shortcut, the uninstall entry under HKCU, the licence and the
# notices are there; runs the installer again while the program runs (an
# upgrade: the program is asked to close, and the files go to the same
# folder); then runs the uninstaller silently while the program runs again
# and checks that it closed the program and left nothing behind: the users'
# folders hold the same files as before the installation and the uninstall
# entry is gone.
#   bash tests/windows/installer_test.sh path/to/VEL-TIRA-Setup-<version>.exe
# WINEPREFIX: a fresh temporary prefix unless given.
set -euo pipefail
setup=$(realpath "$1")
port=${PORT:-18393}
. "$(dirname "$0")/lib/wine_session.sh"
fail() { echo "installer_test: $*" >&2; exit 1; }

users="$WINEPREFIX/drive_c/users"
default_dir="$users/$(id -un)/AppData/Local/Programs/VEL-TIRA"
# A folder of the user's choosing (the folder page, or /D= when silent; a
# silent /D= path must hold no space, or Wine would quote it).
install_dir="$users/$(id -un)/Программы/VEL-TIRA"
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

wine "$setup" /S "/D=$(winepath -w "$install_dir")" || fail "the installer failed"
wineserver -w
for f in vel-terminal.exe Uninstall.exe LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  [ -f "$install_dir/$f" ] || fail "$f is not installed in $install_dir"
done
grep -q "GNU GENERAL PUBLIC LICENSE" "$install_dir/LICENSE.txt" || fail "LICENSE.txt is not the GPL"
grep -q "Written offer of the source" "$install_dir/THIRD-PARTY-NOTICES.txt" || fail "the notices hold no source offer"
find "$users" -name 'VEL-TIRA Vovizaz Client Terminal.lnk' | grep -q . || fail "no Start-menu shortcut"
wine reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 || fail "no uninstall entry under HKCU"

# Starts the installed program headless and waits for its answer.
start_program() {
  wine "$install_dir/vel-terminal.exe" -headless -port "$port" >"$work/out.txt" 2>&1 &
  server=$!
  rm -f "$work/banks.json"
  for _ in $(seq 1 300); do
    curl -sf "http://127.0.0.1:$port/api/ge/banks" -o "$work/banks.json" && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.2
  done
  grep -q '"bic": "BAGAGE22"' "$work/banks.json" 2>/dev/null ||
    { cat "$work/out.txt" >&2; fail "the installed program did not answer /api/ge/banks"; }
}
# The program that was running has ended, asked by the installer.
program_closed() {
  for _ in $(seq 1 50); do kill -0 "$server" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$server" 2>/dev/null && fail "$1 left the running program running"
  curl -s --max-time 2 "http://127.0.0.1:$port/api/ge/banks" >/dev/null && fail "$1: the port still answers"
  wait "$server" 2>/dev/null || true
  server=""
}

start_program
touch -d '2000-01-01' "$install_dir/vel-terminal.exe"
wine "$setup" /S || fail "the upgrade over a running program failed"
program_closed "the upgrade"
[ "$(stat -c %Y "$install_dir/vel-terminal.exe")" -gt 946684800 ] || fail "the upgrade did not replace the program"
[ -e "$default_dir" ] && fail "the upgrade installed a second copy in $default_dir"
echo "installer_test: an upgrade closed the running program and went into the chosen folder"

start_program
# The program's own data (web view folder, settings) is the user's, not the
# installer's: only what the installer put in place must go.
rm -rf "$users/$(id -un)/AppData/Local/VEL-TIRA" "$users/$(id -un)/Downloads/"*

wine "$install_dir/Uninstall.exe" /S || fail "the uninstaller failed"
program_closed "the uninstaller"
# The uninstaller copies itself away and returns at once; wait for its copy.
for _ in $(seq 1 100); do [ -e "$install_dir" ] || break; sleep 0.2; done
wineserver -w
[ -e "$install_dir" ] && fail "the install folder is left: $(find "$install_dir")"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall entry is left under HKCU"
# The folder the test chose for the program was made by the installer.
rmdir "$users/$(id -un)/Программы" 2>/dev/null || true
snapshot after
diff "$work/before.files" "$work/after.files" >&2 || fail "files differ after uninstalling"
echo "installer_test: installed silently, served, upgraded and uninstalled over the running program," \
  "leaving nothing ($(basename "$setup"))"
