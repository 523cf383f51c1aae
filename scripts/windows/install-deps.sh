#!/usr/bin/env bash
# Installs the Debian packages the Windows build needs: the MinGW-w64
# compilers, what builds the libraries from Debian's source packages
# (build-libs.sh), Wine for the tests and NSIS for the installer.
# Idempotent: packages already present are left alone, and the package index
# is refreshed only when something is missing.
set -euo pipefail
. "$(dirname "$0")/../lib/install-missing.sh"

PACKAGES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  cmake ninja-build make pkgconf python3 dpkg-dev xz-utils bzip2
  autoconf automake libtool autopoint gettext nasm unicode-data
  wine wine64 nsis xvfb xauth curl osslsigncode ca-certificates openssl
)

install_missing "windows install-deps" "${PACKAGES[@]}"
