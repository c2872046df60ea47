# ZEPLORN.COM: the listing and the engine's carry path, on this folder's start-up
# and services, linked with no library into one flat 64 KiB image.
set(dos_linker_script ${ZEPLORN_PLATFORM_DIR}/dos.ld)

# Links `target` from its object files into the flat image `image`.
function(add_dos_program target image)
  add_executable(${target} ${ARGN}
    ${ZEPLORN_PLATFORM_DIR}/platform_dos.cc
    ${ZEPLORN_PLATFORM_DIR}/runtime_dos.cc
    ${ZEPLORN_PLATFORM_DIR}/start_dos.cc)
  target_include_directories(${target} PRIVATE src ${ZEPLORN_PLATFORM_DIR})
  target_link_options(${target} PRIVATE -Wl,-T,${dos_linker_script} -Wl,--no-undefined)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${target}.elf
                        LINK_DEPENDS ${dos_linker_script})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}>
            ${CMAKE_CURRENT_BINARY_DIR}/${image}
    BYPRODUCTS ${CMAKE_CURRENT_BINARY_DIR}/${image})
endfunction()

# The byte loops of memcpy and memset must not be turned into calls to
# themselves.
set_source_files_properties(${ZEPLORN_PLATFORM_DIR}/runtime_dos.cc PROPERTIES
  COMPILE_OPTIONS -fno-tree-loop-distribute-patterns)

set(dos_listing_sources
  ${ZEPLORN_PORTABLE_SOURCES}
  ${ZEPLORN_PLATFORM_DIR}/find_dos.cc
  ${ZEPLORN_PLATFORM_DIR}/main_dos.cc)
add_dos_program(zeplorn ZEPLORN.COM ${dos_listing_sources} src/checksum/crc32_carry.cc)
add_dos_program(crc32_test_dos CRCTEST.COM
  src/checksum/crc32.cc
  src/checksum/crc32_carry.cc
  tests/dos/crc32_test_dos.cc)
foreach(target IN ITEMS zeplorn crc32_test_dos)
  target_compile_definitions(${target} PRIVATE ZEPLORN_CRC32_CARRY=1)
endforeach()
# The same listing on the plain loop, for the benchmark beside it
# (bench/dos_bench.sh); built only when asked for.
add_dos_program(zeplorn_plain ZEPPLAIN.COM ${dos_listing_sources})
set_target_properties(zeplorn_plain PROPERTIES EXCLUDE_FROM_ALL ON)

include(${CMAKE_CURRENT_SOURCE_DIR}/tests/host_zeplorn.cmake)

# The tests run both programs in DOSBox on a FAT floppy image; see
# tests/dos/run_dos_tests.sh.
enable_testing()
add_test(NAME dos_listing
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/dos/run_dos_tests.sh
          ${CMAKE_CURRENT_BINARY_DIR}/ZEPLORN.COM ${CMAKE_CURRENT_BINARY_DIR}/CRCTEST.COM
          ${ZEPLORN_HOST_PROGRAM} ${CMAKE_CURRENT_BINARY_DIR}/dos-test)
set_tests_properties(dos_listing PROPERTIES TIMEOUT 300 LABELS dos)

# The start-up's CPU check, run on an emulated 8086, 286 and 386.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME dos_cpu_check
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/dos/cpu_check_test.py
          ${CMAKE_CURRENT_BINARY_DIR}/ZEPLORN.COM $<TARGET_FILE:zeplorn>)
set_tests_properties(dos_cpu_check PROPERTIES TIMEOUT 60 LABELS dos)

# The package, as FreeDOS's installer reads it: APPINFO\ZEPLORN.LSM,
# BIN\ZEPLORN.COM and DOC\ZEPLORN\ZEPLORN.TXT, text with CR LF line ends.
set(ZEPLORN_RELEASE_DATE 2026-12-13 CACHE STRING "The date the package's LSM record gives")
set(ZEPLORN_COPYING_POLICY "Copyrighted; no licence granted yet" CACHE STRING
    "The Copying-policy of the package's LSM record")
configure_file(docs/dos/ZEPLORN.LSM.in ZEPLORN.LSM @ONLY NEWLINE_STYLE CRLF)
configure_file(docs/dos/ZEPLORN.TXT ZEPLORN.TXT COPYONLY)
file(READ ${CMAKE_CURRENT_BINARY_DIR}/ZEPLORN.TXT dos_manual)
string(REPLACE "\n" "\r\n" dos_manual "${dos_manual}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/ZEPLORN.TXT "${dos_manual}")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ZEPLORN.LSM DESTINATION APPINFO)
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/ZEPLORN.COM DESTINATION BIN)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ZEPLORN.TXT DESTINATION DOC/ZEPLORN)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ZEPLORN)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)

add_test(NAME dos_package
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/dos/package_test.py
          ${CMAKE_CPACK_COMMAND} ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/package-test)
set_tests_properties(dos_package PROPERTIES TIMEOUT 120 LABELS dos)
