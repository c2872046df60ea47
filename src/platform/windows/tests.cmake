# SPDX-License-Identifier: MIT
# The Windows build's tests, under Wine: the units' tests, and end-to-end
# tests that run zeplorn.exe on fixture folders. Each test program runs as
# one test, as every start of Wine costs time. The first test makes the
# prefix and the last stops its wineserver.
add_unit_tests()
target_sources(zeplorn_unit_tests PRIVATE ${ZEPLORN_PLATFORM_DIR}/wtf8_test.cc
  ${ZEPLORN_PLATFORM_DIR}/path_windows_test.cc ${ZEPLORN_PLATFORM_DIR}/platform_windows_test.cc)
add_test(NAME wine_prefix COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${ZEPLORN_WINE_PREFIX}
         WINEDEBUG=-all LC_ALL=C.UTF-8 wineboot --init)
# Stopping a wineserver that has already gone is no failure.
add_test(NAME wine_stop COMMAND sh -c "WINEPREFIX='${ZEPLORN_WINE_PREFIX}' wineserver --kill || true")
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)

add_executable(zeplorn_end_to_end_tests
  tests/windows/end_to_end_windows_test.cc tests/patterned_bytes.cc)
target_include_directories(zeplorn_end_to_end_tests PRIVATE tests src ${ZEPLORN_PLATFORM_DIR})
target_compile_definitions(zeplorn_end_to_end_tests PRIVATE
  ZEPLORN_BINARY="$<TARGET_FILE_NAME:zeplorn>")
target_link_libraries(zeplorn_end_to_end_tests PRIVATE GTest::gtest_main)
add_dependencies(zeplorn_end_to_end_tests zeplorn)

foreach(test IN ITEMS zeplorn_unit_tests zeplorn_end_to_end_tests)
  add_test(NAME ${test} COMMAND ${test})
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600 LABELS windows)
endforeach()

# Both programs hold none of the C++ runtime, which is linked in whole.
add_test(NAME windows_no_cxx_runtime
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/no_cxx_runtime.sh pe ${CMAKE_NM}
          $<TARGET_FILE:zeplorn> $<TARGET_FILE:zepcheck>)

include(${CMAKE_CURRENT_SOURCE_DIR}/tests/host_zeplorn.cmake)
add_test(NAME windows_same_as_host
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/windows/same_as_host.sh
          ${ZEPLORN_HOST_PROGRAM} ${CMAKE_CURRENT_BINARY_DIR}/same-as-host
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:zeplorn>)
set_tests_properties(windows_same_as_host PROPERTIES
  FIXTURES_REQUIRED wine TIMEOUT 300 LABELS windows)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
# A tree listing is the listings of its folders one after another, in the
# order of the system's search. Wine shows a link as the folder it names,
# so the tree has none.
add_test(NAME windows_tree_same_as_folders
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/tree_same_as_folders.py
          ${CMAKE_CURRENT_BINARY_DIR}/tree-test \\ --no-links
          -- ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:zeplorn>)
set_tests_properties(windows_tree_same_as_folders PROPERTIES
  FIXTURES_REQUIRED wine TIMEOUT 600 LABELS windows)

# A listing checks clean, and each change of the files gets its verdict,
# in every form a listing is saved in; Windows' listings check on Linux,
# and Linux's on Windows.
add_test(NAME windows_check_round_trip
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/check_round_trip.py
          ${CMAKE_CURRENT_BINARY_DIR}/check-round-trip \\
          --host ${ZEPLORN_HOST_PROGRAM} ${ZEPLORN_HOST_CHECK}
          -- ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:zeplorn> $<TARGET_FILE:zepcheck>)
set_tests_properties(windows_check_round_trip PROPERTIES
  FIXTURES_REQUIRED wine TIMEOUT 600 LABELS windows)

# A changed tree audited against its listing, and its copy where it lies.
add_test(NAME windows_audit_round_trip
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/audit_round_trip.py
          ${CMAKE_CURRENT_BINARY_DIR}/audit-round-trip \\
          -- ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:zeplorn> $<TARGET_FILE:zepcheck>)
set_tests_properties(windows_audit_round_trip PROPERTIES
  FIXTURES_REQUIRED wine TIMEOUT 600 LABELS windows)

add_test(NAME windows_package
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/windows/package_test.py
          ${CMAKE_CPACK_COMMAND} ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/package-test)
set_tests_properties(windows_package PROPERTIES TIMEOUT 120 LABELS windows)
