# SPDX-License-Identifier: MIT
# The units' tests, the same on every platform that has GoogleTest; each
# platform's tests.cmake calls add_unit_tests, then adds its own and its
# end-to-end tests.
function(add_unit_tests)
  if(CMAKE_CROSSCOMPILING)
    # GoogleTest's sources, built with the cross compiler: Debian's
    # googletest package puts them in /usr/src/googletest. They are looked
    # for on this machine, not in the cross root.
    find_path(ZEPLORN_GOOGLETEST_SOURCE CMakeLists.txt PATHS /usr/src/googletest
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
              DOC "GoogleTest's sources, for a build for another system")
    if(NOT ZEPLORN_GOOGLETEST_SOURCE)
      message(FATAL_ERROR "GoogleTest's sources are needed: set ZEPLORN_GOOGLETEST_SOURCE")
    endif()
    add_subdirectory(${ZEPLORN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # Its warnings are its own: some compilers find false ones in it.
    foreach(target IN ITEMS gtest gtest_main gmock gmock_main)
      if(TARGET ${target})
        target_compile_options(${target} PRIVATE -Wno-error)
      endif()
    endforeach()
  else()
    find_package(GTest REQUIRED)
  endif()
  add_executable(zeplorn_unit_tests
    ${CMAKE_SOURCE_DIR}/src/check/verdict_test.cc
    ${CMAKE_SOURCE_DIR}/src/checksum/crc32_test.cc
    ${CMAKE_SOURCE_DIR}/src/checksum/crc32_kernels_test.cc
    ${CMAKE_SOURCE_DIR}/src/listing_format_test.cc
    ${CMAKE_SOURCE_DIR}/src/printable_test.cc
    ${CMAKE_SOURCE_DIR}/src/utf8_test.cc
    ${CMAKE_SOURCE_DIR}/src/search/dos_time_test.cc
    ${CMAKE_SOURCE_DIR}/src/search/name_match_test.cc
    ${CMAKE_SOURCE_DIR}/src/search/pattern_test.cc
    ${CMAKE_SOURCE_DIR}/tests/patterned_bytes.cc)
  target_include_directories(zeplorn_unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(zeplorn_unit_tests PRIVATE zeplorn_core GTest::gtest_main)
  # The carry kernel, which only 32-bit x86 builds hold, tested where it
  # is built fastest.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    target_sources(zeplorn_unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/src/checksum/crc32_carry.cc
                                              ${CMAKE_SOURCE_DIR}/src/checksum/crc32_carry_test.cc)
  endif()
endfunction()
