# SPDX-License-Identifier: MIT
# The POSIX platform: its services and search backend, names printed as
# UTF-8 and the hints, its start-up, and a Debian package of the program
# and its man page.
target_sources(zeplorn_core PRIVATE
  ${ZEPLORN_PLATFORM_DIR}/find_posix.cc
  ${ZEPLORN_PLATFORM_DIR}/platform_posix.cc
  src/printable.cc
  src/hints.cc)
target_sources(zeplorn PRIVATE ${ZEPLORN_PLATFORM_DIR}/main_posix.cc)
# 64-bit file offsets and times on 32-bit systems too: a file past 4 GiB,
# a directory on a large file system, a date after 2038. Every target
# here, the tests' among them, so that they agree on off_t and time_t.
add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)

# The man page and the changelog go compressed as Debian wants them, with
# no name or time in the gzip header, so that a rebuild gives the same
# bytes. The changelog's time is the release date's midnight, UTC.
execute_process(COMMAND date -u -R -d "${ZEPLORN_RELEASE_DATE} 00:00:00"
                OUTPUT_VARIABLE ZEPLORN_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND env LC_ALL=C date -u -d "${ZEPLORN_RELEASE_DATE}" "+%B %Y"
                OUTPUT_VARIABLE ZEPLORN_RELEASE_MONTH OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
# The licence's own paragraphs, as a copyright file's License field holds
# them: each line indented, an empty one written as a full stop.
file(READ LICENSE licence)
string(REGEX REPLACE "^.*\n(Permission is hereby)" "\\1" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " ZEPLORN_LICENSE_PARAGRAPHS " ${licence}")
configure_file(docs/debian/copyright.in copyright @ONLY)
configure_file(docs/debian/changelog.in changelog @ONLY)
configure_file(docs/zeplorn.1.in zeplorn.1 @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
foreach(text IN ITEMS ${CMAKE_CURRENT_BINARY_DIR}/zeplorn.1 ${CMAKE_CURRENT_BINARY_DIR}/changelog)
  get_filename_component(name ${text} NAME)
  add_custom_command(OUTPUT ${name}.gz
    COMMAND gzip -9n < ${text} > ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz
    DEPENDS ${text} VERBATIM)
  list(APPEND compressed_texts ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
endforeach()
add_custom_target(compressed_texts ALL DEPENDS ${compressed_texts})

install(TARGETS zeplorn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zeplorn.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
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
compare line by line.")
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
