# SPDX-License-Identifier: MIT
# The listing's rules on a fake system, in memory: the real listing, line
# format, output unit, hints and search front, with no disk and no
# platform folder.
add_executable(zeplorn_listing_tests
  src/listing_test.cc src/check/check_test.cc src/output_test.cc src/progress_test.cc tests/fake/fake_platform.cc
  ${ZEPLORN_PORTABLE_SOURCES} src/printable.cc src/hints.cc)
target_include_directories(zeplorn_listing_tests PRIVATE src tests tests/fake)
target_link_libraries(zeplorn_listing_tests PRIVATE GTest::gtest_main)
gtest_discover_tests(zeplorn_listing_tests DISCOVERY_TIMEOUT 60)
