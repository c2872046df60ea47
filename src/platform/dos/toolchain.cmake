# SPDX-License-Identifier: MIT
# The machine's own g++ making 16-bit real-mode code for MS-DOS: code that
# runs on a 386 or later, with no C or C++ library and no libgcc.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(ZEPLORN_PLATFORM dos CACHE STRING "" FORCE)

# The compiler's own freestanding <stddef.h> and <stdint.h>, and nothing of
# the host's C library. Every call passes its first three arguments in
# registers (-mregparm=3), the runtime's own routines too, and the stack
# keeps the 4-byte alignment a 386 needs, not 16 bytes, and no frame
# pointer: in 16-bit code, where each 32-bit operand costs a prefix byte,
# that spares each call its pushes, pops and padding and each function its
# frame, and keeps the programs within their sizes (ZEPLORN.COM 10 KiB).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                OUTPUT_VARIABLE compiler_include OUTPUT_STRIP_TRAILING_WHITESPACE)
set(CMAKE_CXX_FLAGS_INIT
  "-m16 -march=i386 -fomit-frame-pointer -ffreestanding -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -Os \
-fno-pie -fno-stack-protector -fcf-protection=none -fno-threadsafe-statics \
-ffunction-sections -fdata-sections -mregparm=3 -mpreferred-stack-boundary=2 \
-nostdinc -isystem ${compiler_include} -isystem ${CMAKE_CURRENT_LIST_DIR}/include")
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-m16 -nostdlib -static -no-pie -Wl,--gc-sections -Wl,--build-id=none -Wl,--no-warn-rwx-segments")
