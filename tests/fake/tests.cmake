# SPDX-License-Identifier: MIT
# Both programs' rules on a fake system, in memory: the real listing and
# check, the saved listing's format, the output unit, the messages, the
# progress line, the hints and the search front, with no disk and no
# platform folder.
add_executable(zeplorn_listing_tests
  src/listing_test.cc src/check/check_test.cc src/check/audit_test.cc src/output_test.cc src/progress_test.cc
  src/search/tree_walk_test.cc tests/fake/fake_platform.cc
  ${ZEPLORN_PORTABLE_SOURCES} src/printable.cc src/hints.cc)
target_include_directories(zeplorn_listing_tests PRIVATE src tests tests/fake)
target_link_libraries(zeplorn_listing_tests PRIVATE GTest::gtest_main)
gtest_discover_tests(zeplorn_listing_tests DISCOVERY_TIMEOUT 60)
