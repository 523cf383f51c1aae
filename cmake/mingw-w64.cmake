# Cross-building the terminal for 64-bit Windows with Debian's MinGW-w64
# compilers:
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#
# The libraries come from the cache that scripts/windows/build-libs.sh fills
# (`make windows-libs`), in a folder keyed by the contents of that script and
# its helper files, computed here the same way: a changed script never meets
# an old cache. VEL_WINDOWS_LIBS in the environment moves the cache's root;
# -DVEL_WINDOWS_LIBS_PREFIX=<folder> names the library folder outright.
set(VEL_WINDOWS_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows)

# SHA-256 over "<path> <sha256 of the file>\n" for build-libs.sh and every
# file under libs/, sorted by path; the first 16 digits (the script prints
# the same with --key).
function(vel_windows_libs_key out)
  file(GLOB_RECURSE helpers RELATIVE ${VEL_WINDOWS_SCRIPTS} ${VEL_WINDOWS_SCRIPTS}/libs/*)
  set(files build-libs.sh ${helpers})
  list(SORT files)
  set(manifest "")
  foreach(f IN LISTS files)
    file(SHA256 ${VEL_WINDOWS_SCRIPTS}/${f} h)
    string(APPEND manifest "${f} ${h}\n")
  endforeach()
  string(SHA256 key "${manifest}")
  string(SUBSTRING ${key} 0 16 key)
  set(${out} ${key} PARENT_SCOPE)
endfunction()

if(NOT VEL_WINDOWS_LIBS_PREFIX)
  if(DEFINED ENV{VEL_WINDOWS_LIBS} AND NOT "$ENV{VEL_WINDOWS_LIBS}" STREQUAL "")
    set(root $ENV{VEL_WINDOWS_LIBS})
  else()
    set(root $ENV{HOME}/.cache/vel-tira/windows-libs)
  endif()
  vel_windows_libs_key(key)
  set(VEL_WINDOWS_LIBS_PREFIX ${root}/${key})
  if(NOT EXISTS ${VEL_WINDOWS_LIBS_PREFIX}/lib/pkgconfig)
    message(FATAL_ERROR "No Windows libraries in ${VEL_WINDOWS_LIBS_PREFIX}: run `make windows-libs` first")
  endif()
endif()

include(${VEL_WINDOWS_SCRIPTS}/libs/mingw-w64-base.cmake)

# The C and C++ runtimes and winpthread linked in: the .exe needs only the
# system's own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine on the build machine.
find_program(VEL_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(VEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VEL_WINE})
endif()
