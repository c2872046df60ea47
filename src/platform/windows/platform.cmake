# What the Windows platform adds to the portable sources.
set(ZEPLORN_PLATFORM_SOURCES find_windows.cc platform_windows.cc text_windows.cc)
set(ZEPLORN_PLATFORM_MAIN main_windows.cc)

# The command line comes as UTF-16, through wmain.
set(ZEPLORN_PLATFORM_LINK_OPTIONS -municode)

# Programs built here run under Wine, with one prefix in the build tree for
# the whole run, and a UTF-8 locale: under the C locale Wine itself
# mangles names outside ASCII before the program sees them.
set(ZEPLORN_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${CMAKE_COMMAND} -E env WINEPREFIX=${ZEPLORN_WINE_PREFIX} WINEDEBUG=-all LC_ALL=C.UTF-8 wine)
