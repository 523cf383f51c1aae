#!/usr/bin/env bash
# Installs every Debian package needed to build and test the terminal.
# Idempotent: packages already present are left alone, and the package index
# is refreshed only when something is missing.
set -euo pipefail
. "$(dirname "$0")/lib/install-missing.sh"

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  libre2-dev libutf8proc-dev libcpp-httplib-dev nlohmann-json3-dev
  libcurl4-openssl-dev libssl-dev libzip-dev zlib1g-dev libbrotli-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libxml2-dev libxml2-utils curl ca-certificates openssl
  chromium fonts-noto-core fonts-noto-color-emoji
  libwebkit2gtk-4.1-dev libx11-dev xvfb desktop-file-utils
  libqrencode-dev libzbar-dev libpng-dev libturbojpeg0-dev libwebp-dev libpoppler-cpp-dev
  zbar-tools librsvg2-bin imagemagick qpdf fonts-dejavu-core
  libsqlite3-dev sqlite3 libpq-dev postgresql dpkg-dev iproute2
)
# The browser tests run on Node.js (20 or newer, present on the build machines);
# Debian's own packages stand in only where no node is installed at all.
if ! command -v node >/dev/null 2>&1; then
  PACKAGES+=(nodejs npm)
fi

install_missing "install-deps" "${PACKAGES[@]}"
