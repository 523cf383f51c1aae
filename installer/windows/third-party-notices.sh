#!/usr/bin/env bash
# Writes THIRD-PARTY-NOTICES.txt of the Windows program: for every library
# linked into vel-terminal.exe, its name, the version built (the library
# cache's SOURCES file), its licence, where its source is, and the full
# copyright and licence text Debian ships for it (debian/copyright of an
# installed binary package of the same source package); then the written
# offer of the corresponding source that the GPL asks for.
#   bash installer/windows/third-party-notices.sh <library cache folder> <output file>
set -euo pipefail
libs=$1
out=$2
sources="$libs/SOURCES"
[ -f "$sources" ] || { echo "third-party-notices: $sources is missing" >&2; exit 1; }

# source package | name | licence | what it is in the program
shipped=(
  "zlib|zlib|Zlib|compression"
  "openssl|OpenSSL|Apache-2.0|TLS and cryptography"
  "curl|libcurl|curl (MIT-style)|outgoing HTTPS"
  "re2|RE2|BSD-3-Clause|regular expressions"
  "utf8proc|utf8proc|MIT|Unicode normalisation"
  "libzip|libzip|BSD-3-Clause|DOCX (ZIP) reading"
  "cpp-httplib|cpp-httplib|MIT|the local HTTP server"
  "nlohmann-json3|nlohmann/json|MIT|JSON"
  "qrencode|libqrencode|LGPL-2.1+ (used under the GPL-3, as its section 3 allows)|QR code drawing"
  "zbar|ZBar|LGPL-2.1+ (used under the GPL-3, as its section 3 allows)|QR code reading"
  "libpng1.6|libpng|libpng licence|PNG images"
  "libjpeg-turbo|libjpeg-turbo|IJG, BSD-3-Clause, Zlib|JPEG images"
  "libwebp|libwebp|BSD-3-Clause|WebP images"
  "freetype|FreeType|GPL-2+ (of its FTL/GPL choice)|fonts of PDF text"
  "poppler|Poppler|GPL-2 or GPL-3 (taken as GPL-3)|PDF text"
  "mingw-w64|MinGW-w64 runtime and winpthreads|ZPL-2.1, MIT and others (permissive)|the C runtime start-up and threads"
  "gcc-mingw-w64|GCC runtime (libstdc++, libgcc)|GPL-3+ with the GCC Runtime Library Exception|the C++ runtime"
)

# An installed binary package built from a source package, whose
# debian/copyright Debian installs under /usr/share/doc.
copyright_of() {
  local pkg
  for pkg in $(dpkg-query -W -f='${binary:Package} ${source:Package}\n' 2>/dev/null | awk -v s="$1" '$2 == s {print $1}'); do
    pkg=${pkg%%:*}
    if [ -f "/usr/share/doc/$pkg/copyright" ]; then
      echo "/usr/share/doc/$pkg/copyright"
      return
    fi
  done
}

# The version of the source package the toolchain or the cache was built from.
version_of() {
  local v
  v=$(awk -v s="$1" '$1 == s {$1 = ""; sub(/^ /, ""); print; exit}' "$sources")
  if [ -z "$v" ]; then
    v=$(dpkg-query -W -f='${source:Package} ${source:Version}\n' 2>/dev/null | awk -v s="$1" '$1 == s {print $2; exit}')
  fi
  echo "${v:-unknown}"
}

{
  cat <<'HEAD'
VEL-TIRA Vovizaz Client Terminal for Windows: third-party notices
==================================================================

VEL-TIRA is free software: you can redistribute it and/or modify it under
the terms of the GNU General Public License as published by the Free
Software Foundation, version 3 of the License or (at your option) any
later version (LICENSE.txt beside this file). It comes with NO WARRANTY.

vel-terminal.exe contains the following libraries, linked statically. Each
was built from the source package of Debian 12 named below, which holds
its complete source; the text after each entry is that package's
debian/copyright, with every copyright holder and licence text.

HEAD
  for entry in "${shipped[@]}"; do
    IFS='|' read -r pkg name licence role <<<"$entry"
    printf '%s\n' "----------------------------------------------------------------------"
    printf '%s (%s)\n' "$name" "$role"
    printf '  Version:  %s\n' "$(version_of "$pkg")"
    printf '  Licence:  %s\n' "$licence"
    printf '  Source:   Debian source package "%s", https://sources.debian.org/src/%s/\n' "$pkg" "$pkg"
    printf '            (apt-get source %s; older versions: https://snapshot.debian.org/package/%s/)\n\n' "$pkg" "$pkg"
    file=$(copyright_of "$pkg")
    if [ -n "$file" ]; then
      cat "$file"
    else
      printf '  The copyright and licence texts are the debian/copyright file of that source package.\n'
    fi
    printf '\n'
  done
  cat <<'OFFER'
----------------------------------------------------------------------
Written offer of the source
----------------------------------------------------------------------

The corresponding source of this program is this project's source at the
version it was built from and the Debian source packages named above, with
the scripts that build the program from them (scripts/windows/build-libs.sh
and the project's CMake files). For at least three years from the date you
received this program, and for as long as spare parts or support for it
are offered, VEL-TIRA will give anyone who holds a copy of this program the
complete corresponding source, on a durable medium customarily used for
software interchange or by download, for no more than the cost of
providing it. Write to: VEL-TIRA terminal developers,
terminal@vel-tira.invalid, naming the version (in the installer's file
name and in the program's file properties).
OFFER
} >"$out"
echo "third-party-notices: $out"
