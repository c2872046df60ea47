# SPDX-License-Identifier: MIT
# The MS-DOS build's tests: no test framework runs in DOS, so the engine's
# checks are a DOS program of their own, CRCTEST.COM; it and ZEPLORN.COM
# run in DOSBox on a FAT floppy image (tests/dos/run_dos_tests.sh), beside
# the host's build on the same files. ZEPLORN.COM also runs in holes of
# memory of several sizes. The start-up's memory and CPU checks run on an
# emulated 8086, 286 and 386, and the package is unpacked and checked.
add_executable(crc32_test_dos tests/dos/crc32_test_dos.cc)
target_include_directories(crc32_test_dos PRIVATE tests)
make_dos_program(crc32_test_dos CRCTEST.COM 1)

# HOLE.COM runs ZEPLORN.COM in a hole of memory of a chosen size.
add_executable(hole_loader_dos tests/dos/hole_loader_dos.cc)
target_include_directories(hole_loader_dos PRIVATE ${ZEPLORN_PLATFORM_DIR})
make_dos_program(hole_loader_dos HOLE.COM 1)

include(${CMAKE_CURRENT_SOURCE_DIR}/tests/host_zeplorn.cmake)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

add_test(NAME dos_listing
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/dos/run_dos_tests.sh
          ${CMAKE_CURRENT_BINARY_DIR}/ZEPLORN.COM ${CMAKE_CURRENT_BINARY_DIR}/CRCTEST.COM
          ${ZEPLORN_HOST_PROGRAM} ${CMAKE_CURRENT_BINARY_DIR}/dos-test)
set_tests_properties(dos_listing PROPERTIES TIMEOUT 300)

add_test(NAME dos_check
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/dos/check_test.sh
          ${CMAKE_CURRENT_BINARY_DIR}/ZEPLORN.COM ${CMAKE_CURRENT_BINARY_DIR}/ZEPCHECK.COM
          ${ZEPLORN_HOST_PROGRAM} ${ZEPLORN_HOST_CHECK}
          ${CMAKE_CURRENT_BINARY_DIR}/check-test)
set_tests_properties(dos_check PROPERTIES TIMEOUT 300)

add_test(NAME dos_memory_check
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/dos/hole_test.sh
          ${CMAKE_CURRENT_BINARY_DIR}/HOLE.COM ${CMAKE_CURRENT_BINARY_DIR}/ZEPLORN.COM
          $<TARGET_FILE:zeplorn> ${CMAKE_CURRENT_BINARY_DIR}/hole-test)
set_tests_properties(dos_memory_check PROPERTIES TIMEOUT 300)

# The manual's figures for memory, apart from the behaviour they describe.
add_test(NAME dos_manual_figures
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/dos/manual_figures.sh
          ${CMAKE_CURRENT_SOURCE_DIR}/docs/dos/ZEPLORN.TXT $<TARGET_FILE:zeplorn>
          $<TARGET_FILE:zepcheck>)

add_test(NAME dos_cpu_check
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/dos/cpu_check_test.py
          ${CMAKE_CURRENT_BINARY_DIR}/ZEPLORN.COM $<TARGET_FILE:zeplorn> ZEPLORN 1)
set_tests_properties(dos_cpu_check PROPERTIES TIMEOUT 60)
add_test(NAME dos_cpu_check_zepcheck
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/dos/cpu_check_test.py
          ${CMAKE_CURRENT_BINARY_DIR}/ZEPCHECK.COM $<TARGET_FILE:zepcheck> ZEPCHECK 2)
set_tests_properties(dos_cpu_check_zepcheck PROPERTIES TIMEOUT 60)

add_test(NAME dos_package
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/dos/package_test.py
          ${CMAKE_CPACK_COMMAND} ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/package-test)
set_tests_properties(dos_package PROPERTIES TIMEOUT 120)
