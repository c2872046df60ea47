# SPDX-License-Identifier: MIT
# The Debian package of the POSIX build on Linux: the program, its man page,
# a machine-readable copyright file and a changelog. The man page and the
# changelog go compressed as Debian wants them, with no name or time in the
# gzip header, so that a rebuild gives the same bytes.

# The changelog's time is the release date's midnight, UTC, as RFC 5322
# writes it: the weekday by Sakamoto's rule.
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
list(GET month_offsets ${month_index} month_offset)
set(weekday_year ${release_year})
if(release_month LESS 3)
  math(EXPR weekday_year "${weekday_year} - 1")
endif()
math(EXPR weekday "(${weekday_year} + ${weekday_year} / 4 - ${weekday_year} / 100 + \
${weekday_year} / 400 + ${month_offset} + ${release_day}) % 7")
set(weekday_names Sun Mon Tue Wed Thu Fri Sat)
list(GET weekday_names ${weekday} weekday_name)
string(SUBSTRING "${month_name}" 0 3 month_abbreviation)
if(release_day LESS 10)
  set(release_day "0${release_day}")
endif()
set(ZEPLORN_RELEASE_TIME
    "${weekday_name}, ${release_day} ${month_abbreviation} ${release_year} 00:00:00 +0000")
# The licence's own paragraphs, as a copyright file's License field holds
# them: each line indented, an empty one written as a full stop.
file(READ LICENSE licence)
string(REGEX REPLACE "^.*\n(Permission is hereby)" "\\1" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " ZEPLORN_LICENSE_PARAGRAPHS " ${licence}")
configure_file(docs/debian/copyright.in copyright @ONLY)
configure_file(docs/debian/changelog.in changelog @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
foreach(text IN ITEMS ${CMAKE_CURRENT_BINARY_DIR}/zeplorn.1 ${CMAKE_CURRENT_BINARY_DIR}/zepcheck.1
                      ${CMAKE_CURRENT_BINARY_DIR}/changelog)
  get_filename_component(name ${text} NAME)
  add_custom_command(OUTPUT ${name}.gz
    COMMAND gzip -9n < ${text} > ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz
    DEPENDS ${text} VERBATIM)
  list(APPEND compressed_texts ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
endforeach()
add_custom_target(compressed_texts ALL DEPENDS ${compressed_texts})

install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zeplorn.1.gz ${CMAKE_CURRENT_BINARY_DIR}/zepcheck.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "list files with their length, date and CRC-32")
set(CPACK_PACKAGE_DESCRIPTION
    "zeplorn takes one file pattern, which may name a directory and hold the
wildcards * and ?, and prints a fixed-column table of every matching file:
its name, its length in bytes, its last-write date and time, and the CRC-32
of its contents, the checksum of zip, PNG and Ethernet. Each file is read
whole, so the length is what was read. Two listings of the same files
compare line by line. zepcheck checks the files against a saved listing,
and tells a file edited since from one damaged without a write.")
if(CMAKE_CROSSCOMPILING)
  # dpkg-shlibdeps knows only the machine's own architecture's libraries.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 5)")
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# A cross build's package is for the machine it was built for.
if(ZEPLORN_DEB_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ZEPLORN_DEB_ARCHITECTURE})
endif()
