# The POSIX build's tests: its search backend's unit tests, and the
# end-to-end tests that run the program on fixture folders, some of them
# under injected faults.
include(GoogleTest)
target_sources(zeplorn_unit_tests PRIVATE
  ${ZEPLORN_PLATFORM_DIR}/file_search_test.cc
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/fixture.cc)
gtest_discover_tests(zeplorn_unit_tests DISCOVERY_TIMEOUT 60)

# Faults for the end-to-end tests, put under the program with LD_PRELOAD.
# It stays out of the sanitizers: it runs before their runtime is up.
add_library(zeplorn_fault_shim MODULE tests/fault_shim.cc)
target_compile_options(zeplorn_fault_shim PRIVATE -fno-sanitize=all)
target_link_options(zeplorn_fault_shim PRIVATE -fno-sanitize=all)
target_link_libraries(zeplorn_fault_shim PRIVATE ${CMAKE_DL_LIBS})

add_executable(zeplorn_end_to_end_tests
  tests/end_to_end_test.cc tests/hostile_test.cc tests/fixture.cc tests/patterned_bytes.cc)
target_include_directories(zeplorn_end_to_end_tests PRIVATE tests)
target_compile_definitions(zeplorn_end_to_end_tests PRIVATE
  ZEPLORN_BINARY="$<TARGET_FILE:zeplorn>"
  ZEPLORN_FAULT_SHIM="$<TARGET_FILE:zeplorn_fault_shim>")
target_link_libraries(zeplorn_end_to_end_tests PRIVATE GTest::gtest_main)
add_dependencies(zeplorn_end_to_end_tests zeplorn zeplorn_fault_shim)
gtest_discover_tests(zeplorn_end_to_end_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
