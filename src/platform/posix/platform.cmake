# SPDX-License-Identifier: MIT
# The POSIX platform: its services and search backend, names printed as
# UTF-8 and the hints, its start-up, both programs and their man pages
# installed, and on Linux a Debian package of them (debian.cmake).
# The POSIX core, one file a capability; where Linux does more than POSIX
# (the read-ahead, the CPU's features), its own file, and elsewhere a
# stand-in of the same name ending in _posix.
set(ZEPLORN_POSIX_CORE
  ${ZEPLORN_PLATFORM_DIR}/find_posix.cc
  ${ZEPLORN_PLATFORM_DIR}/folders_posix.cc
  ${ZEPLORN_PLATFORM_DIR}/hints_posix.cc
  ${ZEPLORN_PLATFORM_DIR}/local_time.cc
  ${ZEPLORN_PLATFORM_DIR}/matches_posix.cc
  ${ZEPLORN_PLATFORM_DIR}/name_list.cc
  ${ZEPLORN_PLATFORM_DIR}/paths_posix.cc
  ${ZEPLORN_PLATFORM_DIR}/platform_posix.cc)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(system_extras ${ZEPLORN_PLATFORM_DIR}/read_ahead_linux.cc
                    ${ZEPLORN_PLATFORM_DIR}/cpu_features_linux.cc)
else()
  set(system_extras ${ZEPLORN_PLATFORM_DIR}/read_ahead_posix.cc
                    ${ZEPLORN_PLATFORM_DIR}/cpu_features_posix.cc)
endif()
target_sources(zeplorn_core PRIVATE ${ZEPLORN_POSIX_CORE} ${system_extras}
  src/printable.cc src/hints.cc)
target_sources(zeplorn PRIVATE ${ZEPLORN_PLATFORM_DIR}/main_posix.cc)
target_sources(zepcheck PRIVATE ${ZEPLORN_PLATFORM_DIR}/main_posix.cc)
# The programs use nothing of the C++ runtime (no exceptions, no library
# containers, no guarded statics): where the linker can leave out what is
# not used, the runtime is not loaded at all, and a script that starts
# them once a file pays for the C library alone.
# The compiler's helpers that remain (32-bit ARM's division) come from
# its static libgcc, as a C program's do, not from libgcc_s, which g++
# would put first.
include(CheckLinkerFlag)
check_linker_flag(CXX "LINKER:--as-needed" linker_as_needed)
check_linker_flag(CXX "-static-libgcc" static_libgcc)
foreach(program IN ITEMS zeplorn zepcheck)
  if(linker_as_needed)
    target_link_options(${program} PRIVATE LINKER:--as-needed)
  endif()
  if(static_libgcc)
    target_link_options(${program} PRIVATE -static-libgcc)
  endif()
endforeach()
# 64-bit file offsets and times on 32-bit systems too: a file past 4 GiB,
# a directory on a large file system, a date after 2038. Every target
# here, the tests' among them, so that they agree on off_t and time_t.
add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)

# The release date's parts, and its month as the man page gives it,
# worked out here rather than by a system's `date`, whose options differ.
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" release_date
       "${ZEPLORN_RELEASE_DATE}")
if(NOT release_date)
  message(FATAL_ERROR "ZEPLORN_RELEASE_DATE must be YYYY-MM-DD, not ${ZEPLORN_RELEASE_DATE}")
endif()
set(release_year ${CMAKE_MATCH_1})
math(EXPR release_month "${CMAKE_MATCH_2}")
math(EXPR release_day "${CMAKE_MATCH_3}")
set(month_names January February March April May June July August September October November
    December)
math(EXPR month_index "${release_month} - 1")
list(GET month_names ${month_index} month_name)
set(ZEPLORN_RELEASE_MONTH "${month_name} ${release_year}")
set(ZEPLORN_MAN_PAGES zeplorn.1 zepcheck.1)
foreach(page IN LISTS ZEPLORN_MAN_PAGES)
  configure_file(docs/${page}.in ${page} @ONLY)
endforeach()
install(TARGETS zeplorn zepcheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  include(${ZEPLORN_PLATFORM_DIR}/debian.cmake)
else()
  list(TRANSFORM ZEPLORN_MAN_PAGES PREPEND ${CMAKE_CURRENT_BINARY_DIR}/)
  install(FILES ${ZEPLORN_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
