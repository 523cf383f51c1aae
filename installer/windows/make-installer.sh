#!/usr/bin/env bash
# Builds the Windows installer from a staged folder (the program, any DLLs
# beside it, the icon): writes the install and uninstall file lists the NSIS
# script includes, so the uninstaller removes exactly the installed files.
#   bash installer/windows/make-installer.sh <staged folder> <version> <output.exe>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
stage="$(realpath "$1")"
version="$2"
out="$(realpath -m "$3")"

[ -f "$stage/vel-terminal.exe" ] || { echo "make-installer: $stage/vel-terminal.exe is missing" >&2; exit 1; }
[ -f "$stage/vel-terminal.ico" ] || { echo "make-installer: $stage/vel-terminal.ico is missing" >&2; exit 1; }

# Only plain files directly in the stage, no list files of our own.
mapfile -t files < <(cd "$stage" && find . -maxdepth 1 -type f ! -name 'files-*.nsh' -printf '%f\n' | sort)
{
  for f in "${files[@]}"; do printf 'File "%s\\%s"\n' "$stage" "$f"; done
} >"$stage/files-install.nsh"
{
  for f in "${files[@]}"; do printf 'Delete "$INSTDIR\\%s"\n' "$f"; done
} >"$stage/files-uninstall.nsh"

makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$out" "$here/vel-terminal.nsi"
echo "make-installer: $out (${#files[@]} files)"
