# SPDX-License-Identifier: MIT
# Debian's cross compiler for Linux on another CPU, named by its Debian
# architecture in ZEPLORN_DEB_ARCHITECTURE; the programs it makes run here
# under qemu-user with the cross C library as their root.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZEPLORN_DEB_ARCHITECTURE)
# Each: Debian's name, the GNU triple, the processor as CMake names it,
# and qemu-user's name.
set(crosses
  "arm64|aarch64-linux-gnu|aarch64|aarch64"
  "armhf|arm-linux-gnueabihf|armv7l|arm"
  "i386|i686-linux-gnu|i686|i386"
  "s390x|s390x-linux-gnu|s390x|s390x")
foreach(cross IN LISTS crosses)
  string(REPLACE "|" ";" fields "${cross}")
  list(GET fields 0 architecture)
  if(architecture STREQUAL "${ZEPLORN_DEB_ARCHITECTURE}")
    list(GET fields 1 triple)
    list(GET fields 2 processor)
    list(GET fields 3 qemu)
  endif()
endforeach()
if(NOT triple)
  message(FATAL_ERROR "ZEPLORN_DEB_ARCHITECTURE must be one of: arm64 armhf i386 s390x")
endif()
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${processor})
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu} -L /usr/${triple})
