#!/usr/bin/env bash
# Signs the installer with a throwaway code-signing certificate made here and
# verifies the three signatures: the setup's, and, once it has installed
# silently under Wine, the installed program's and the uninstaller's. Then
# checks that a build without a certificate says it is unsigned.
#   bash tests/windows/signing_test.sh <staged installer folder> <version>
# WINEPREFIX: a fresh temporary prefix unless given.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
stage_in=$(realpath "$1")
version=$2
. "$(dirname "$0")/lib/wine_session.sh"
fail() { echo "signing_test: $*" >&2; exit 1; }

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=VEL-TIRA throwaway code signing" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
# A copy of the stage, its program without a signature of an earlier build.
mkdir "$work/stage"
find "$stage_in" -maxdepth 1 -type f ! -name 'files-*.nsh' -exec cp {} "$work/stage/" \;
if osslsigncode remove-signature -in "$work/stage/vel-terminal.exe" -out "$work/unsigned.exe" >/dev/null 2>&1; then
  mv "$work/unsigned.exe" "$work/stage/vel-terminal.exe"
fi

setup="$work/VEL-TIRA-Setup-$version.exe"
VEL_SIGN_CERT="$work/cert.pem" VEL_SIGN_KEY="$work/key.pem" \
  bash "$root/installer/windows/make-installer.sh" "$work/stage" "$version" "$setup" >"$work/signed.log" 2>&1 ||
  { cat "$work/signed.log" >&2; fail "the signed installer was not made"; }

verify() {
  osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1 ||
    { cat "$work/verify.log" >&2; fail "$(basename "$1"): no valid signature"; }
  grep -q "VEL-TIRA throwaway code signing" "$work/verify.log" || fail "$(basename "$1") is signed by someone else"
}
verify "$setup"
install_dir="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/VEL-TIRA"
wine "$setup" /S || fail "the signed installer failed"
wineserver -w
verify "$install_dir/vel-terminal.exe"
verify "$install_dir/Uninstall.exe"
echo "signing_test: the setup, the installed program and the uninstaller carry valid signatures"

bash "$root/installer/windows/make-installer.sh" "$work/stage" "$version" "$work/unsigned.exe" >"$work/unsigned.log" 2>&1 ||
  { cat "$work/unsigned.log" >&2; fail "the unsigned installer was not made"; }
grep -q "UNSIGNED build" "$work/unsigned.log" || fail "an unsigned build does not say so: $(cat "$work/unsigned.log")"
osslsigncode verify -in "$work/unsigned.exe" >/dev/null 2>&1 && fail "the unsigned installer carries a signature"
echo "signing_test: a build without a certificate says it is unsigned"
