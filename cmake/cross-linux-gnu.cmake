# Cross build for another Linux CPU with Debian's cross compiler (g++-<triplet>); the tests run
# under qemu's user-mode emulation. VARDELN_CROSS_TARGET names a row of cross-targets.txt
# (aarch64, armhf, i686, s390x). The target's libraries come from Debian's packages, unpacked
# by tools/cross-sysroot into VARDELN_CROSS_SYSROOT (by default where `make cross-check` puts
# them):
#
#   cmake -S . -B build-cross-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/cross-linux-gnu.cmake \
#     -DVARDELN_CROSS_TARGET=armhf
if(NOT VARDELN_CROSS_TARGET)
  message(FATAL_ERROR "VARDELN_CROSS_TARGET is not set: one of the names in "
                      "${CMAKE_CURRENT_LIST_DIR}/cross-targets.txt")
endif()
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/cross-targets.txt" vardeln_cross_rows REGEX "^[^#]")
set(vardeln_cross_row "")
foreach(row IN LISTS vardeln_cross_rows)
  string(REGEX REPLACE "[ \t]+" ";" fields "${row}")
  list(GET fields 0 name)
  if(name STREQUAL VARDELN_CROSS_TARGET)
    set(vardeln_cross_row "${fields}")
  endif()
endforeach()
if(NOT vardeln_cross_row)
  message(FATAL_ERROR "no cross target ${VARDELN_CROSS_TARGET} in cross-targets.txt")
endif()
list(GET vardeln_cross_row 1 triplet)
list(GET vardeln_cross_row 2 VARDELN_DEBIAN_ARCHITECTURE)
list(GET vardeln_cross_row 3 multiarch)
list(GET vardeln_cross_row 5 processor)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${processor})
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_LIBRARY_ARCHITECTURE ${multiarch})
# GCC notes on 32-bit ARM that the ABI of some parameters changed in GCC 7.1: nothing here
# links code of an older compiler.
if(processor MATCHES "^arm")
  set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
endif()

if(NOT VARDELN_CROSS_SYSROOT)
  get_filename_component(VARDELN_CROSS_SYSROOT
                         "${CMAKE_CURRENT_LIST_DIR}/../build-cross-${VARDELN_CROSS_TARGET}/sysroot"
                         ABSOLUTE)
endif()
# The toolchain file is read again for every compile check, in a project of its own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VARDELN_CROSS_TARGET VARDELN_CROSS_SYSROOT)
if(NOT EXISTS "${VARDELN_CROSS_SYSROOT}/usr/lib/${multiarch}")
  message(FATAL_ERROR "no ${VARDELN_CROSS_TARGET} libraries in ${VARDELN_CROSS_SYSROOT}: "
                      "run tools/cross-sysroot ${VARDELN_CROSS_TARGET} ${VARDELN_CROSS_SYSROOT} first")
endif()

# Libraries, headers and CMake packages of the target only: the cross toolchain's C library
# and the unpacked packages, never the build machine's own.
set(CMAKE_FIND_ROOT_PATH "${VARDELN_CROSS_SYSROOT}" /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Their headers before the build machine's /usr/include, which the cross compiler also reads;
# the architecture's own first (gmp.h).
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    "${VARDELN_CROSS_SYSROOT}/usr/include/${multiarch}" "${VARDELN_CROSS_SYSROOT}/usr/include")
# The libraries' own dependencies (GMP behind MPFR) are found by the linker there too.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,-rpath-link,${VARDELN_CROSS_SYSROOT}/usr/lib/${multiarch}:${VARDELN_CROSS_SYSROOT}/lib/${multiarch}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${VARDELN_CROSS_SYSROOT}/usr/lib/${multiarch}/pkgconfig:${VARDELN_CROSS_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${VARDELN_CROSS_SYSROOT}")

# ctest runs the test programs through qemu.
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/../tools/run-cross;${VARDELN_CROSS_TARGET};${VARDELN_CROSS_SYSROOT}")
