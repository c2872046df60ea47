# SPDX-License-Identifier: MIT
# The Windows platform: its services and search backend, names printed as
# UTF-8 and the hints, its start-up, and a zip of the programs, their
# README.txt for Windows and the licence, to unpack anywhere.
target_sources(zeplorn_core PRIVATE
  ${ZEPLORN_PLATFORM_DIR}/find_windows.cc
  ${ZEPLORN_PLATFORM_DIR}/platform_windows.cc
  ${ZEPLORN_PLATFORM_DIR}/path_windows.cc
  ${ZEPLORN_PLATFORM_DIR}/wtf8.cc
  src/printable.cc
  src/hints.cc)
# The command line comes as UTF-16, through wmain.
foreach(program IN ITEMS zeplorn zepcheck)
  target_sources(${program} PRIVATE ${ZEPLORN_PLATFORM_DIR}/main_windows.cc)
  target_link_options(${program} PRIVATE -municode)
endforeach()

install(TARGETS zeplorn zepcheck RUNTIME DESTINATION .)
write_with_crlf(LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt)
write_with_crlf(docs/windows/README.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
        DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)

# Programs built here run under Wine, with one prefix in the build tree for
# the whole run, and a UTF-8 locale: under the C locale Wine itself
# mangles names outside ASCII before the program sees them.
set(ZEPLORN_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${CMAKE_COMMAND} -E env WINEPREFIX=${ZEPLORN_WINE_PREFIX} WINEDEBUG=-all LC_ALL=C.UTF-8 wine)
