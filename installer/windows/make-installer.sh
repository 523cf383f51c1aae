#!/usr/bin/env bash
# Builds the Windows installer from a staged folder (the program, any DLLs
# beside it, the icon, LICENSE.txt and THIRD-PARTY-NOTICES.txt): writes the
# install and uninstall file lists the NSIS script includes, so the
# uninstaller removes exactly the installed files. When sign.sh finds a
# certificate in the environment, the program, the uninstaller and the
# setup are signed; otherwise the build says that it is unsigned.
#   bash installer/windows/make-installer.sh <staged folder> <version> <output.exe>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
stage="$(realpath "$1")"
version="$2"
out="$(realpath -m "$3")"

[ -f "$stage/vel-terminal.exe" ] || { echo "make-installer: $stage/vel-terminal.exe is missing" >&2; exit 1; }
for f in vel-terminal.ico LICENSE.txt; do
  [ -f "$stage/$f" ] || { echo "make-installer: $stage/$f is missing" >&2; exit 1; }
done
signing=()
if bash "$here/sign.sh" --configured; then
  bash "$here/sign.sh" "$stage/vel-terminal.exe"
  signing=(-DSIGN="bash \"$here/sign.sh\" \"%1\"")
fi

# Only plain files directly in the stage, no list files of our own.
mapfile -t files < <(cd "$stage" && find . -maxdepth 1 -type f ! -name 'files-*.nsh' -printf '%f\n' | sort)
{
  for f in "${files[@]}"; do printf 'File "%s\\%s"\n' "$stage" "$f"; done
} >"$stage/files-install.nsh"
{
  for f in "${files[@]}"; do printf 'Delete "$INSTDIR\\%s"\n' "$f"; done
} >"$stage/files-uninstall.nsh"

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$out" "${signing[@]}" \
  "$here/vel-terminal.nsi"
if [ ${#signing[@]} -gt 0 ]; then
  bash "$here/sign.sh" "$out"
  echo "make-installer: $out (${#files[@]} files; the program, the uninstaller and the setup signed)"
else
  echo "make-installer: $out (${#files[@]} files)"
  echo "make-installer: UNSIGNED build: SmartScreen will warn and allow-lists may block it" \
    "(make windows SIGN_CERT=... SIGN_KEY=..., or SIGN_PKCS12=... SIGN_PASS_FILE=...)"
fi
