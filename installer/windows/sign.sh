#!/usr/bin/env bash
# Signs a Windows program in place with osslsigncode (Authenticode, SHA-256),
# with the certificate and key the environment names:
#   VEL_SIGN_CERT + VEL_SIGN_KEY        PEM certificate (chain) and key, or
#   VEL_SIGN_PKCS12 + VEL_SIGN_PASS_FILE a PKCS#12 file and a file holding its password;
#   VEL_SIGN_TIMESTAMP                   an RFC 3161 timestamp server (optional: a
#                                        signature without a timestamp stops being valid
#                                        when the certificate expires).
#   bash installer/windows/sign.sh <file.exe>
#   bash installer/windows/sign.sh --configured   exit 0 when signing is configured
set -euo pipefail
if [ -n "${VEL_SIGN_PKCS12:-}" ]; then
  identity=(-pkcs12 "$VEL_SIGN_PKCS12")
  [ -n "${VEL_SIGN_PASS_FILE:-}" ] && identity+=(-readpass "$VEL_SIGN_PASS_FILE")
elif [ -n "${VEL_SIGN_CERT:-}" ] && [ -n "${VEL_SIGN_KEY:-}" ]; then
  identity=(-certs "$VEL_SIGN_CERT" -key "$VEL_SIGN_KEY")
  [ -n "${VEL_SIGN_PASS_FILE:-}" ] && identity+=(-readpass "$VEL_SIGN_PASS_FILE")
else
  [ "${1:-}" = --configured ] && exit 1
  echo "sign: no certificate: set VEL_SIGN_CERT and VEL_SIGN_KEY, or VEL_SIGN_PKCS12" >&2
  exit 2
fi
[ "${1:-}" = --configured ] && exit 0

file=$1
command -v osslsigncode >/dev/null || { echo "sign: osslsigncode is missing (scripts/windows/install-deps.sh)" >&2; exit 2; }
timestamp=()
[ -n "${VEL_SIGN_TIMESTAMP:-}" ] && timestamp=(-ts "$VEL_SIGN_TIMESTAMP")
osslsigncode sign "${identity[@]}" -h sha256 -n "VEL-TIRA Vovizaz Client Terminal" -i "https://vel-tira.invalid/" \
  "${timestamp[@]}" -in "$file" -out "$file.signed" >/dev/null
mv -f "$file.signed" "$file"
echo "sign: signed $(basename "$file")${timestamp:+ with a timestamp}"
