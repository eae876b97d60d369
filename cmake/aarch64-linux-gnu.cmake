# Cross build for 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu); the
# tests run under qemu's user-mode emulation. The arm64 libraries come from Debian's packages,
# unpacked by tools/aarch64-sysroot into VARDELN_AARCH64_SYSROOT (by default where
# `make cross-check` puts them):
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)

if(NOT VARDELN_AARCH64_SYSROOT)
  get_filename_component(VARDELN_AARCH64_SYSROOT
                         "${CMAKE_CURRENT_LIST_DIR}/../build-aarch64/sysroot" ABSOLUTE)
endif()
# The toolchain file is read again for every compile check, in a project of its own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VARDELN_AARCH64_SYSROOT)
if(NOT EXISTS "${VARDELN_AARCH64_SYSROOT}/usr/lib/aarch64-linux-gnu")
  message(FATAL_ERROR "no arm64 libraries in ${VARDELN_AARCH64_SYSROOT}: "
                      "run tools/aarch64-sysroot ${VARDELN_AARCH64_SYSROOT} first")
endif()

# Libraries, headers and CMake packages of the target only: the cross toolchain's C library
# and the unpacked packages, never the build machine's own.
set(CMAKE_FIND_ROOT_PATH "${VARDELN_AARCH64_SYSROOT}" /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Their headers before the build machine's /usr/include, which the cross compiler also reads;
# the architecture's own first (gmp.h).
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    "${VARDELN_AARCH64_SYSROOT}/usr/include/aarch64-linux-gnu" "${VARDELN_AARCH64_SYSROOT}/usr/include")
set(ENV{PKG_CONFIG_LIBDIR}
    "${VARDELN_AARCH64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${VARDELN_AARCH64_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${VARDELN_AARCH64_SYSROOT}")

# ctest runs the test programs through qemu.
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/../tools/run-aarch64;${VARDELN_AARCH64_SYSROOT}")
