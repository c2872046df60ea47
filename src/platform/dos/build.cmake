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
