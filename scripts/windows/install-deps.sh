#!/usr/bin/env bash
# Installs the Debian packages the Windows build needs: the MinGW-w64
# compilers, what builds the libraries from Debian's source packages
# (build-libs.sh), Wine for the tests and NSIS for the installer.
# Idempotent: packages already present are left alone, and the package index
# is refreshed only when something is missing.
set -euo pipefail

PACKAGES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  cmake ninja-build make pkgconf python3 dpkg-dev xz-utils bzip2
  autoconf automake libtool autopoint gettext nasm unicode-data
  wine wine64 nsis xvfb xauth curl
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "windows install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
