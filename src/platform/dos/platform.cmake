# SPDX-License-Identifier: MIT
# The MS-DOS platform: its services straight on INT 21h, its search
# backend, the memory routines the compiler calls, and its start-up, all
# linked with no library into one flat 64 KiB image, ZEPLORN.COM; and a
# zip of it in the layout FreeDOS's installer reads.
# Names are the OEM code page's bytes: no Unicode table goes in. No hints.
target_sources(zeplorn_core PRIVATE
  ${ZEPLORN_PLATFORM_DIR}/find_dos.cc
  ${ZEPLORN_PLATFORM_DIR}/platform_dos.cc
  ${ZEPLORN_PLATFORM_DIR}/runtime_dos.cc
  ${ZEPLORN_PLATFORM_DIR}/printable_dos.cc
  ${ZEPLORN_PLATFORM_DIR}/hints_dos.cc)
# The byte loops of memcpy and memset must not be turned into calls to
# themselves.
set_source_files_properties(${ZEPLORN_PLATFORM_DIR}/runtime_dos.cc PROPERTIES
  COMPILE_OPTIONS -fno-tree-loop-distribute-patterns)

set(dos_linker_script ${ZEPLORN_PLATFORM_DIR}/dos.ld)

# Makes `target` a DOS program: the start-up goes in with its own sources
# (an archive member would not be taken for the entry point alone), its
# messages name it as `image` without its extension, and a machine it
# cannot run on ends it with `refusal_status`; it is linked by the linker
# script, and its flat image is `image`.
function(make_dos_program target image refusal_status)
  target_sources(${target} PRIVATE ${ZEPLORN_PLATFORM_DIR}/start_dos.cc)
  string(REGEX REPLACE "\\..*$" "" name ${image})
  target_compile_definitions(${target} PRIVATE DOS_PROGRAM_NAME="${name}"
                             DOS_REFUSAL_STATUS="${refusal_status}")
  target_link_libraries(${target} PRIVATE zeplorn_core)
  target_link_options(${target} PRIVATE -Wl,-T,${dos_linker_script} -Wl,--no-undefined)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${target}.elf
                        LINK_DEPENDS ${dos_linker_script})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}>
            ${CMAKE_CURRENT_BINARY_DIR}/${image}
    BYPRODUCTS ${CMAKE_CURRENT_BINARY_DIR}/${image})
endfunction()

target_sources(zeplorn PRIVATE ${ZEPLORN_PLATFORM_DIR}/main_dos.cc)
make_dos_program(zeplorn ZEPLORN.COM 1)
target_sources(zepcheck PRIVATE ${ZEPLORN_PLATFORM_DIR}/main_dos.cc)
make_dos_program(zepcheck ZEPCHECK.COM 2)

# The same listing on the plain loop, for the benchmark beside it
# (bench/dos_bench.sh); built only when asked for. Its own build of the
# engine, without the carry path, keeps the library's out of the link.
add_executable(zeplorn_plain EXCLUDE_FROM_ALL
  ${ZEPLORN_PLATFORM_DIR}/main_dos.cc src/checksum/crc32.cc)
target_compile_definitions(zeplorn_plain PRIVATE ZEPLORN_PROGRAM=run_listing)
make_dos_program(zeplorn_plain ZEPPLAIN.COM 1)

# The package: APPINFO\ZEPLORN.LSM, BIN\ZEPLORN.COM and BIN\ZEPCHECK.COM, and the manual and
# the licence in DOC\ZEPLORN, text with CR LF line ends.
configure_file(docs/dos/ZEPLORN.LSM.in ZEPLORN.LSM @ONLY NEWLINE_STYLE CRLF)
write_with_crlf(docs/dos/ZEPLORN.TXT ${CMAKE_CURRENT_BINARY_DIR}/ZEPLORN.TXT)
write_with_crlf(LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.TXT)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ZEPLORN.LSM DESTINATION APPINFO)
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/ZEPLORN.COM ${CMAKE_CURRENT_BINARY_DIR}/ZEPCHECK.COM
        DESTINATION BIN)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ZEPLORN.TXT ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.TXT
        DESTINATION DOC/ZEPLORN)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ZEPLORN)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
