# The part of the MinGW-w64 cross toolchain that the Windows libraries are
# built with: compilers and a search confined to one library prefix and the
# MinGW system root. cmake/mingw-w64.cmake includes it for the terminal; the
# library builder passes it -DVEL_WINDOWS_LIBS_PREFIX=<the prefix it fills>.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VEL_MINGW_TRIPLET x86_64-w64-mingw32)
# The posix-thread compilers: std::thread and std::mutex need them.
set(CMAKE_C_COMPILER ${VEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VEL_MINGW_TRIPLET}-windres)

if(NOT VEL_WINDOWS_LIBS_PREFIX)
  message(FATAL_ERROR "VEL_WINDOWS_LIBS_PREFIX names no library folder")
endif()
# try_compile projects read the toolchain again and need the same answer.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEL_WINDOWS_LIBS_PREFIX)

set(CMAKE_FIND_ROOT_PATH ${VEL_WINDOWS_LIBS_PREFIX} /usr/${VEL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static archives only.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(OPENSSL_USE_STATIC_LIBS TRUE)
set(OPENSSL_ROOT_DIR ${VEL_WINDOWS_LIBS_PREFIX})

# The prefix's .pc files are relocatable (${pcfiledir}) and list every
# library a static link needs in Libs; nothing of the build machine's own.
set(ENV{PKG_CONFIG_LIBDIR} ${VEL_WINDOWS_LIBS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
