# SPDX-License-Identifier: MIT
# The POSIX build's tests: its search backend's unit tests, the end-to-end
# tests that run the program on fixture folders, some of them under
# injected faults, the differential test of a cross build, its package,
# the progress line on pseudo-terminals and a build as for another POSIX
# system.
include(GoogleTest)
add_unit_tests()
target_sources(zeplorn_unit_tests PRIVATE
  ${ZEPLORN_PLATFORM_DIR}/find_posix_test.cc
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/fixture.cc)
gtest_discover_tests(zeplorn_unit_tests DISCOVERY_TIMEOUT 60)

# Faults for the end-to-end tests, put under the program with LD_PRELOAD,
# as Linux's loader takes it. It stays out of the sanitizers: it runs
# before their runtime is up. On another POSIX system the tests that need
# it are left out.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_library(zeplorn_fault_shim MODULE tests/fault_shim.cc)
  target_compile_options(zeplorn_fault_shim PRIVATE -fno-sanitize=all)
  target_link_options(zeplorn_fault_shim PRIVATE -fno-sanitize=all)
  target_link_libraries(zeplorn_fault_shim PRIVATE ${CMAKE_DL_LIBS})
  set(fault_shim $<TARGET_FILE:zeplorn_fault_shim>)
endif()

# The end-to-end tests run the program from a test process that forks;
# qemu-user's i386 guests hang in fork and thread creation, so that build
# leaves them out and runs the program from the host (cross_same_as_host).
option(ZEPLORN_END_TO_END_TESTS "Build the end-to-end tests, which fork the program" ON)
if(ZEPLORN_END_TO_END_TESTS)
  add_executable(zeplorn_end_to_end_tests
    tests/end_to_end_test.cc tests/hints_test.cc tests/hostile_test.cc
    tests/scale_test.cc tests/fixture.cc
    tests/patterned_bytes.cc)
  target_include_directories(zeplorn_end_to_end_tests PRIVATE tests src ${ZEPLORN_PLATFORM_DIR})
  target_compile_definitions(zeplorn_end_to_end_tests PRIVATE
    ZEPLORN_BINARY="$<TARGET_FILE:zeplorn>")
  if(fault_shim)
    target_sources(zeplorn_end_to_end_tests PRIVATE tests/faults_test.cc)
    target_compile_definitions(zeplorn_end_to_end_tests PRIVATE
      ZEPLORN_FAULT_SHIM="${fault_shim}")
    add_dependencies(zeplorn_end_to_end_tests zeplorn_fault_shim)
  endif()
  target_link_libraries(zeplorn_end_to_end_tests PRIVATE GTest::gtest_main)
  # A program built for another CPU runs under the emulator, as the tests do.
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    target_compile_definitions(zeplorn_end_to_end_tests PRIVATE
      ZEPLORN_EMULATOR="$<JOIN:${CMAKE_CROSSCOMPILING_EMULATOR},|>")
  endif()
  add_dependencies(zeplorn_end_to_end_tests zeplorn)
  gtest_discover_tests(zeplorn_end_to_end_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endif()

# A build for another CPU lists the odd folder byte for byte as the host's
# build does, and its engine keeps to shifts and XORs.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  include(${CMAKE_CURRENT_SOURCE_DIR}/tests/host_zeplorn.cmake)
  set(past_4_gib "")
  if(NOT ZEPLORN_END_TO_END_TESTS)
    set(past_4_gib --past-4-gib)
  endif()
  add_test(NAME cross_same_as_host
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/cross_same_as_host.sh ${past_4_gib}
            ${ZEPLORN_HOST_PROGRAM} ${CMAKE_CURRENT_BINARY_DIR}/same-as-host
            ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:zeplorn>)
  set_tests_properties(cross_same_as_host PROPERTIES TIMEOUT 300)
endif()
# A tree listing is the listings of its folders one after another, in byte
# order, on a seeded random tree; natively, a tree 200 folders deep and
# one of 20,000 folders side by side within bounded memory too (not under
# the sanitizers, whose shadow memory is no measure of the program's).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(tree_options --sorted)
if(fault_shim)
  list(APPEND tree_options --shim ${fault_shim})
endif()
if(NOT CMAKE_CROSSCOMPILING AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
  list(APPEND tree_options --scale)
endif()
add_test(NAME tree_same_as_folders
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/tree_same_as_folders.py
          ${CMAKE_CURRENT_BINARY_DIR}/tree-test / ${tree_options}
          -- ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:zeplorn>)
set_tests_properties(tree_same_as_folders PROPERTIES TIMEOUT 600)

# A listing checks clean, and each change of the files gets its verdict,
# in every form a listing is saved in; natively, a sparse file of 10 GB
# too.
set(round_trip_options --odd-names)
if(fault_shim)
  list(APPEND round_trip_options --shim ${fault_shim})
endif()
if(NOT CMAKE_CROSSCOMPILING AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
  list(APPEND round_trip_options --sparse --many 20000)
endif()
add_test(NAME check_round_trip
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/check_round_trip.py
          ${CMAKE_CURRENT_BINARY_DIR}/check-round-trip / ${round_trip_options}
          -- ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:zeplorn> $<TARGET_FILE:zepcheck>)
set_tests_properties(check_round_trip PROPERTIES TIMEOUT 600)

# A changed tree audited against its listing, and its copy where it lies.
add_test(NAME audit_round_trip
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/audit_round_trip.py
          ${CMAKE_CURRENT_BINARY_DIR}/audit-round-trip /
          -- ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:zeplorn> $<TARGET_FILE:zepcheck>)
set_tests_properties(audit_round_trip PROPERTIES TIMEOUT 600)

# The engine keeps to shifts and XORs: no CRC32 instruction and no
# carry-less multiply anywhere in the program.
add_test(NAME engine_instructions
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/no_crc_instructions.sh
          ${CMAKE_OBJDUMP} $<TARGET_FILE:zeplorn>)

# Both programs start without the C++ runtime (but where a sanitizer's
# own runtime brings it).
if(NOT CMAKE_CXX_FLAGS MATCHES "sanitize" AND CMAKE_READELF)
  add_test(NAME no_cxx_runtime
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/no_cxx_runtime.sh elf ${CMAKE_READELF}
            $<TARGET_FILE:zeplorn> $<TARGET_FILE:zepcheck>)
endif()

# The progress line on pseudo-terminals, read by a terminal model: Debian's
# Python, which has python3-pyte.
if(NOT CMAKE_CROSSCOMPILING AND fault_shim)
  add_test(NAME progress_terminal
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/progress_terminal_test.py
            $<TARGET_FILE:zeplorn> ${fault_shim}
            ${CMAKE_CURRENT_BINARY_DIR}/progress-terminal/files)
  set_tests_properties(progress_terminal PROPERTIES TIMEOUT 180)
endif()

# The Debian package, for this build's architecture: Linux's alone.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  if(CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    set(deb_architecture ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
  else()
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE deb_architecture
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  add_test(NAME deb_package
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/deb_package_test.sh ${CMAKE_CPACK_COMMAND}
            ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/deb-package-test
            ${deb_architecture} ${CMAKE_OBJDUMP})
  set_tests_properties(deb_package PROPERTIES TIMEOUT 120)
endif()

# The POSIX port once more, configured as for another POSIX system with
# POSIX 2008 and nothing of GNU's, and no tool but CMake, make, the compiler
# and its binutils on the path.
if(NOT CMAKE_CROSSCOMPILING AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
  add_test(NAME posix_core_build
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/posix_core_build.sh ${CMAKE_CURRENT_SOURCE_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/posix-core-build ${CMAKE_CXX_COMPILER})
  set_tests_properties(posix_core_build PROPERTIES TIMEOUT 600)
endif()
