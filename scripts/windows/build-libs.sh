#!/usr/bin/env bash
# Builds the libraries the terminal links, for 64-bit Windows with MinGW-w64,
# from the sources of Debian's own packages (fetched with `apt-get source`,
# which checks them against the archive's signed indexes; unpacked with
# dpkg-source, so Debian's patches apply). Static libraries, headers and
# relocatable .pc files land in
#   ${VEL_WINDOWS_LIBS:-$HOME/.cache/vel-tira/windows-libs}/<key>/
# where <key> is a hash of this script and the files under libs/ beside it
# (cmake/mingw-w64.cmake computes the same key to find the folder). A second
# run with the same script finds the folder and does nothing. The build runs
# in a temporary folder that is renamed into place at the end, so a killed run
# never leaves half a cache.
#
#   build-libs.sh           build (or find) the cache; prints its folder last
#   build-libs.sh --key     print the key only
#   build-libs.sh --prefix  print the cache folder only
#
# VEL_WINDOWS_LIBS_WORK=<folder> keeps the temporary folder there and resumes
# from the libraries already built in it (for working on this script).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

key() {
  (cd "$here" && { echo build-libs.sh; find libs -type f; } | LC_ALL=C sort |
    while read -r f; do echo "$f $(sha256sum <"$f" | cut -d' ' -f1)"; done) |
    sha256sum | cut -c1-16
}

root=${VEL_WINDOWS_LIBS:-$HOME/.cache/vel-tira/windows-libs}
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# ---- source packages ----------------------------------------------------------

# A deb-src entry for the archive the machine already installs from, when
# there is none: the same stanzas of debian.sources (or lines of
# sources.list) with the source type.
ensure_deb_src() {
  if grep -rqsE --include='*.list' --include='*.sources' '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
    /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return
  fi
  local deb822=/etc/apt/sources.list.d/debian.sources
  if [ -f "$deb822" ]; then
    sed -E 's/^Types:.*/Types: deb-src/' "$deb822" | $SUDO tee /etc/apt/sources.list.d/vel-deb-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list |
      $SUDO tee /etc/apt/sources.list.d/vel-deb-src.list >/dev/null
  else
    echo "windows-libs: no apt sources to derive a deb-src entry from" >&2
    exit 1
  fi
  echo "windows-libs: added a deb-src entry for the machine's own archive"
}

# The files a .dsc lists, as "sha256 name" lines.
dsc_files() {
  sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$1" | awk '{print $1 "  " $3}'
}

# fetch <package> <folder>: the package's source tree in <folder>. Versions
# are tried newest first, as the archive's mirror may lack the newest one.
# When no version comes whole but one's .dsc and upstream tarball did (both
# checked by apt), the upstream source is used without Debian's changes,
# with a warning; the tarball's hash is checked against the .dsc again.
fetch() {
  local pkg=$1 out=$2 v dl dsc
  [ -d "$out" ] && return
  local versions
  versions=$(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -Vru)
  [ -n "$versions" ] || { echo "windows-libs: no source package $pkg" >&2; exit 1; }
  for v in $versions; do
    dl=$work/download/$pkg/${v//:/_}
    mkdir -p "$dl"
    if (cd "$dl" && apt-get source --download-only "$pkg=$v" >fetch.log 2>&1); then
      dsc=$(ls "$dl"/*.dsc)
      dpkg-source -x "$dsc" "$out.tmp" >"$dl/unpack.log" 2>&1
      mv "$out.tmp" "$out"
      echo "$pkg $v" >>"$work/versions"
      return
    fi
  done
  for v in $versions; do
    dl=$work/download/$pkg/${v//:/_}
    dsc=$(ls "$dl"/*.dsc 2>/dev/null) || continue
    local orig
    orig=$(dsc_files "$dsc" | awk '{print $2}' | grep -E '\.orig\.tar\.[a-z0-9]+$') || continue
    [ -f "$dl/$orig" ] || continue
    (cd "$dl" && dsc_files "$dsc" | grep -F "  $orig" | sha256sum -c --quiet -) || continue
    echo "windows-libs: WARNING: Debian's changes to $pkg $v could not be fetched; building its upstream source" >&2
    mkdir -p "$out.tmp"
    tar -xf "$dl/$orig" -C "$out.tmp" --strip-components=1
    mv "$out.tmp" "$out"
    echo "$pkg $v (upstream source only)" >>"$work/versions"
    return
  done
  echo "windows-libs: the source of $pkg could not be fetched:" >&2
  cat "$work/download/$pkg"/*/fetch.log >&2
  exit 1
}

# ---- building -------------------------------------------------------------------

host=x86_64-w64-mingw32
export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib NM=$host-nm
export STRIP=$host-strip WINDRES=$host-windres RC=$host-windres
export CFLAGS=-O2 CXXFLAGS=-O2 CPPFLAGS="" LDFLAGS=""
jobs=2
MAKE=(nice -n 10 make -j"$jobs")

# Autotools packages.
configure_host() {
  nice -n 10 ./configure --host=$host --prefix="$prefix" --libdir="$prefix/lib" \
    --disable-shared --enable-static "$@"
}

# CMake packages, with the same toolchain the terminal uses.
cmake_build() {
  local src=$1
  shift
  cd "$src"
  nice -n 10 cmake -S "$src" -B "$src/build-windows" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/libs/mingw-w64-base.cmake" -DVEL_WINDOWS_LIBS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE=-O2 -DCMAKE_CXX_FLAGS_RELEASE=-O2 \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_TESTING=OFF "$@"
  nice -n 10 cmake --build "$src/build-windows" -j "$jobs"
  cmake --install "$src/build-windows"
}

# .pc files that work wherever the folder lands (${pcfiledir}) and that give a
# static link everything in Libs and Requires (pkg_check_modules asks for the
# shared view): the private fields are folded in.
fix_pkgconfig() {
  local pc
  if compgen -G "$prefix/share/pkgconfig/*.pc" >/dev/null; then
    mv "$prefix"/share/pkgconfig/*.pc "$prefix/lib/pkgconfig/"
  fi
  for pc in "$prefix"/lib/pkgconfig/*.pc; do
    python3 - "$pc" "$prefix" <<'EOF'
import re, sys
path, prefix = sys.argv[1], sys.argv[2]
text = open(path).read().replace(prefix, "${pcfiledir}/../..")
fields, order, out = {}, [], []
for line in text.splitlines():
    m = re.match(r"^([A-Za-z.]+):\s*(.*)$", line)
    if m and "=" not in line.split(":")[0]:
        fields[m.group(1)] = m.group(2)
        order.append(m.group(1))
    else:
        out.append(line)
for public, private in (("Libs", "Libs.private"), ("Requires", "Requires.private")):
    extra = fields.pop(private, "")
    if extra:
        if public not in fields:
            order.append(public)
        sep = ", " if public == "Requires" else " "
        fields[public] = sep.join(f for f in (fields.get(public, "").strip(), extra.strip()) if f)
for name in order:
    if name in fields:
        out.append(f"{name}: {fields.pop(name)}")
open(path, "w").write("\n".join(out) + "\n")
EOF
  done
}

# Adds a compiler flag to one .pc file's Cflags.
add_cflag() {
  sed -i -E "s|^Cflags:(.*)$|Cflags:\1 $2|" "$prefix/lib/pkgconfig/$1.pc"
}

build_zlib() {
  cd "$1"
  CHOST=$host nice -n 10 ./configure --static --prefix="$prefix" --libdir="$prefix/lib"
  "${MAKE[@]}" libz.a
  make install
}

# MinGW has no iconv; zbar, poppler-cpp and the terminal's code-page
# conversions use this one, over the Windows code-page calls.
build_iconv() {
  mkdir -p "$prefix/include" "$prefix/lib"
  $CC $CFLAGS -Wall -c "$here/libs/iconv/iconv.c" -o "$work/iconv.o"
  $AR rcs "$prefix/lib/libiconv.a" "$work/iconv.o"
  cp "$here/libs/iconv/iconv.h" "$prefix/include/"
}

build_openssl() {
  cd "$1"
  nice -n 10 ./Configure mingw64 no-shared no-tests no-dso no-module --prefix="$prefix" --libdir=lib
  # The folders compiled in are ones only administrators can write: the
  # build folder's path would read as C:\tmp\... on Windows, anyone's to plant
  # a configuration in. Nothing is loaded from them as a module (no-dso).
  local system="C:/Program Files/Common Files/SSL"
  "${MAKE[@]}" build_libs OPENSSLDIR="$system" ENGINESDIR="$system/engines-3" MODULESDIR="$system/ossl-modules"
  make install_dev
}

build_curl() {
  cd "$1"
  configure_host --with-openssl="$prefix" --with-zlib="$prefix" \
    --without-libpsl --without-brotli --without-zstd --without-nghttp2 --without-ngtcp2 \
    --without-nghttp3 --without-libidn2 --without-librtmp --without-libssh2 --without-libssh \
    --without-libgsasl --without-ca-bundle --without-ca-path \
    --disable-ldap --disable-ldaps --disable-manual --disable-docs
  "${MAKE[@]}" -C lib
  make -C lib install
  make -C include install
  make install-pkgconfigDATA
}

# Debian regenerates the Unicode tables its source leaves out from the
# unicode-data package; its Makefile does that and installs a .pc file.
build_re2() {
  cd "$1"
  "${MAKE[@]}" REBUILD_TABLES=1 CXX="$CXX" AR="$AR" CXXFLAGS="$CXXFLAGS" obj/libre2.a
  make REBUILD_TABLES=1 CXX="$CXX" AR="$AR" CXXFLAGS="$CXXFLAGS" prefix="$prefix" static-install
}

build_utf8proc() {
  cmake_build "$1" -DUTF8PROC_ENABLE_TESTING=OFF
  # Without it the header declares the functions as imported from a DLL.
  add_cflag libutf8proc -DUTF8PROC_STATIC
}

build_libzip() {
  cmake_build "$1" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=ON \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
  add_cflag libzip -DZIP_STATIC
}

# Used as a header: the program's own compile gives it OpenSSL and zlib.
build_cpp_httplib() {
  local version
  version=$(sed -n 's/^#define CPPHTTPLIB_VERSION "\(.*\)"/\1/p' "$1/httplib.h")
  cp "$1/httplib.h" "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/cpp-httplib.pc" <<EOF
prefix=$prefix
includedir=\${prefix}/include

Name: cpp-httplib
Description: A C++ HTTP/HTTPS server and client library (header only)
Version: $version
Requires: openssl, zlib
Libs: -lws2_32 -lcrypt32
Cflags: -I\${includedir} -DCPPHTTPLIB_OPENSSL_SUPPORT -DCPPHTTPLIB_ZLIB_SUPPORT
EOF
}

build_nlohmann_json() {
  cmake_build "$1" -DJSON_BuildTests=OFF -DJSON_Install=ON
}

build_googletest() {
  cmake_build "$1" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

build_qrencode() {
  # The terminal chooses the mask itself through QRcode_encodeMask, which
  # Debian's build exports (it builds with the library's tests); a build
  # without them makes it static.
  sed -i 's/-DSTATIC_IN_RELEASE=static/-DSTATIC_IN_RELEASE=/' "$1/CMakeLists.txt"
  cmake_build "$1" -DWITH_TOOLS=NO -DWITH_TESTS=NO
}

# Only the image scanner is needed: no video, windows, toolkits or bindings.
build_zbar() {
  cd "$1"
  autoreconf -fi >autoreconf.log 2>&1
  CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" configure_host --with-libiconv-prefix="$prefix" --disable-nls --disable-video --disable-doc \
    --disable-pthread --without-x --without-xshm --without-xv --without-jpeg --without-imagemagick \
    --without-graphicsmagick --without-gtk --without-gir --without-python --without-qt --without-qt5 \
    --without-java --without-dbus --without-npapi --enable-codes=qrcode
  "${MAKE[@]}" -C zbar
  make -C zbar install
  make install-includeHEADERS install-zincludeHEADERS install-pkgconfigDATA
  # A static zbar needs what its DLL would have brought.
  sed -i -E 's|^Libs:(.*)$|Libs:\1 -liconv -lgdi32 -lwinmm|' "$prefix/lib/pkgconfig/zbar.pc"
}

build_libpng() {
  cd "$1"
  CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" configure_host --disable-tools
  "${MAKE[@]}"
  make install
}

build_libjpeg_turbo() {
  # Its own GNUInstallDirs takes a relative library folder as relative to
  # the working folder.
  cmake_build "$1" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON -DWITH_SIMD=ON \
    -DREQUIRE_SIMD=ON -DCMAKE_INSTALL_LIBDIR="$prefix/lib"
}

build_libwebp() {
  cmake_build "$1" -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
    -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
    -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF
}

build_freetype() {
  cmake_build "$1" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

# poppler-cpp alone, with FreeType, libjpeg, libpng and zlib; fonts found the
# Windows way.
build_poppler() {
  # Static libraries: their export headers must not declare DLL imports.
  local static="-DPOPPLER_CPP_STATIC_DEFINE -DPOPPLER_PRIVATE_STATIC_DEFINE"
  cmake_build "$1" -DCMAKE_CXX_FLAGS="$static" -DCMAKE_C_FLAGS="$static" \
    -DENABLE_CPP=ON -DENABLE_UTILS=OFF -DENABLE_GLIB=OFF -DENABLE_GOBJECT_INTROSPECTION=OFF \
    -DENABLE_QT5=OFF -DENABLE_QT6=OFF -DENABLE_LIBOPENJPEG=none -DENABLE_DCTDECODER=libjpeg \
    -DENABLE_CMS=none -DENABLE_LIBCURL=OFF -DENABLE_NSS3=OFF -DENABLE_GPGME=OFF -DENABLE_BOOST=OFF \
    -DENABLE_ZLIB=ON -DENABLE_ZLIB_UNCOMPRESS=OFF -DWITH_Cairo=OFF -DWITH_TIFF=OFF -DWITH_NSS3=OFF \
    -DWITH_GPGME=OFF -DENABLE_LIBTIFF=OFF -DBUILD_GTK_TESTS=OFF -DBUILD_QT5_TESTS=OFF -DBUILD_QT6_TESTS=OFF \
    -DBUILD_CPP_TESTS=OFF -DBUILD_MANUAL_TESTS=OFF -DRUN_GPERF_IF_PRESENT=OFF -DFONT_CONFIGURATION=win32 \
    -DENABLE_RELOCATABLE=OFF
  # Its .pc files name none of what a static link needs.
  sed -i -E 's|^Libs:(.*)$|Libs:\1 -lgdi32|' "$prefix/lib/pkgconfig/poppler.pc"
  echo "Requires: freetype2, libjpeg, libpng, zlib" >>"$prefix/lib/pkgconfig/poppler.pc"
  sed -i -E 's|^Libs:(.*)$|Libs:\1 -liconv|' "$prefix/lib/pkgconfig/poppler-cpp.pc"
  add_cflag poppler-cpp "$static"
}

# The tests check generated XML against its schemas; the library alone, no
# programs, no network input.
build_libxml2() {
  cmake_build "$1" -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_LZMA=OFF -DLIBXML2_WITH_ZLIB=OFF \
    -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF \
    -DLIBXML2_WITH_MODULES=OFF -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_TESTS=OFF
  # A shell script of settings that names the build folder; nothing reads it.
  rm -f "$prefix/lib/xml2Conf.sh"
}

# Source package, then the function that builds it, in dependency order.
# The first ones everything may need; then two lanes that build side by side
# into prefixes of their own, so that one lane's configure scripts (which use
# one core) overlap the other's compiling. A lane needs only the first ones
# and its own earlier libraries.
FIRST=(
  "zlib build_zlib"
  "- build_iconv"
)
LANE_NETWORK=(
  "openssl build_openssl"
  "curl build_curl"
  "re2 build_re2"
  "utf8proc build_utf8proc"
  "libzip build_libzip"
  "cpp-httplib build_cpp_httplib"
  "nlohmann-json3 build_nlohmann_json"
  "googletest build_googletest"
  "libxml2 build_libxml2"
)
LANE_PICTURES=(
  "qrencode build_qrencode"
  "zbar build_zbar"
  "libpng1.6 build_libpng"
  "libjpeg-turbo build_libjpeg_turbo"
  "libwebp build_libwebp"
  "freetype build_freetype"
  "poppler build_poppler"
)

# Builds the libraries given, in order, into $prefix; stops at the first
# that fails.
build_lane() {
  local entry pkg builder src log
  for entry in "$@"; do
    read -r pkg builder <<<"$entry"
    [ -e "$work/done/$builder" ] && continue
    echo "windows-libs: $builder ($(( $(date +%s) - started )) s)"
    src=""
    if [ "$pkg" != "-" ]; then
      src=$work/src/$pkg
      fetch "$pkg" "$src"
    fi
    log=$work/$builder.log
    # In the background and waited for: a failing command inside the builder
    # then ends it, which `if ! builder` would not (errexit is off there).
    ("$builder" "$src") >"$log" 2>&1 &
    if ! wait $!; then
      echo "windows-libs: $builder failed; the end of $log:" >&2
      tail -n 40 "$log" >&2
      return 1
    fi
    fix_pkgconfig
    touch "$work/done/$builder"
  done
}

# ---- the run ----------------------------------------------------------------------

# The whole file is read before this runs: editing the script during a build
# cannot change what the running build does.
main() {
  local dest
  dest=$root/$(key)
  case "${1:-}" in
    --key) key; return ;;
    --prefix) echo "$dest"; return ;;
    "") ;;
    *) echo "usage: $0 [--key|--prefix]" >&2; return 2 ;;
  esac
  if [ -d "$dest" ]; then
    echo "windows-libs: cached in $dest"
    return
  fi

  local started
  started=$(date +%s)
  bash "$here/install-deps.sh"
  mkdir -p "$root"
  if [ -n "${VEL_WINDOWS_LIBS_WORK:-}" ]; then
    work=$VEL_WINDOWS_LIBS_WORK
    mkdir -p "$work"
  else
    work=$(mktemp -d "$root/.build-XXXXXX")
    # Removing tens of thousands of build files takes a minute; the caller
    # need not wait for it.
    trap 'nohup nice rm -rf "$work" >/dev/null 2>&1 &' EXIT
  fi
  prefix=$work/prefix
  mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$work/src" "$work/done"

  ensure_deb_src
  $SUDO apt-get update -qq
  local entry pkg builder

  # Every source first: the downloads and apt's work are over within the
  # first minute, and a build running beside other apt users (CI) stays out
  # of their way afterwards.
  for entry in "${FIRST[@]}" "${LANE_NETWORK[@]}" "${LANE_PICTURES[@]}"; do
    read -r pkg builder <<<"$entry"
    if [ "$pkg" != "-" ]; then fetch "$pkg" "$work/src/$pkg"; fi
  done
  build_lane "${FIRST[@]}" || return 1
  if [ ! -d "$work/prefix-pictures" ]; then
    cp -a "$prefix" "$work/prefix-pictures.tmp"
    mv "$work/prefix-pictures.tmp" "$work/prefix-pictures"
  fi
  (build_lane "${LANE_NETWORK[@]}") &
  local network=$!
  (prefix=$work/prefix-pictures && build_lane "${LANE_PICTURES[@]}") &
  local pictures=$! failed=0
  wait "$network" || failed=1
  wait "$pictures" || failed=1
  [ "$failed" = 0 ] || return 1
  # The first libraries are in both prefixes, the same files.
  cp -a "$work/prefix-pictures/." "$prefix/"

  # What the program links against is the headers, archives and .pc files;
  # programs, manuals and libtool's records (absolute paths) stay behind.
  rm -rf "$prefix/bin" "$prefix/share/man" "$prefix/share/doc"
  find "$prefix" -name '*.la' -delete
  # CMake package files that name the build folder could not work from the
  # cache; the terminal finds those libraries through pkg-config.
  local stale
  { grep -rlI "$work" "$prefix" --include='*.cmake' || true; } | xargs -r -n1 dirname | sort -u | while read -r stale; do
    echo "windows-libs: leaving out ${stale#"$prefix"/} (it names the build folder)"
    rm -rf "$stale"
  done
  if grep -rlI "$work" "$prefix"; then
    echo "windows-libs: the files above name the build folder" >&2
    return 1
  fi
  sort "$work/versions" >"$prefix/SOURCES"

  # Another run may have finished first; its folder is as good as this one.
  if ! mv -T "$prefix" "$dest" 2>/dev/null && [ ! -d "$dest" ]; then
    echo "windows-libs: could not move the libraries to $dest" >&2
    return 1
  fi
  echo "windows-libs: built in $(( $(date +%s) - started )) s: $dest"
}

# One line: bash has read it whole before main starts, so an edit of this
# file during a run cannot shift what the running shell reads next.
main "$@"; exit
