# SPDX-License-Identifier: MIT
# Checks of the whole tree rather than of one build, run by the builds for
# this machine.

# The code as it is written: every C++ source in Google's style at 100
# columns (.clang-format).
file(GLOB_RECURSE formatted_sources CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/src/*.cc ${CMAKE_SOURCE_DIR}/src/*.h
     ${CMAKE_SOURCE_DIR}/tests/*.cc ${CMAKE_SOURCE_DIR}/tests/*.h
     ${CMAKE_SOURCE_DIR}/bench/*.cc)
add_test(NAME code_format COMMAND clang-format --dry-run --Werror ${formatted_sources})

# The committed table of how code points print is what its script makes
# from the Unicode Character Database installed here.
add_test(NAME unicode_table
  COMMAND sh -c "python3 '${CMAKE_SOURCE_DIR}/src/unicode_table.py' /usr/share/unicode | diff - '${CMAKE_SOURCE_DIR}/src/unicode_table.inc'")
# So is the table by which the matcher folds case.
add_test(NAME case_fold_table
  COMMAND sh -c "python3 '${CMAKE_SOURCE_DIR}/src/case_fold_table.py' /usr/share/unicode | diff - '${CMAKE_SOURCE_DIR}/src/search/case_fold_table.inc'")
# So are the rounds of the interleaved kernel, scheduled for the cores
# that issue in order.
add_test(NAME interleaved_round_schedule
  COMMAND sh -c "python3 '${CMAKE_SOURCE_DIR}/src/checksum/crc32_interleaved_neon_round.py' | diff - '${CMAKE_SOURCE_DIR}/src/checksum/crc32_interleaved_neon_round.inc'")

# The manuals quote the heading as the program prints it.
add_test(NAME docs_heading
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/docs_heading.sh ${CMAKE_SOURCE_DIR} $<TARGET_FILE:zeplorn>)
