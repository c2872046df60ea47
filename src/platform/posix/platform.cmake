# The POSIX platform: its services and search backend, its start-up, and
# a Debian package of the program and its man page.
target_sources(zeplorn_core PRIVATE
  ${ZEPLORN_PLATFORM_DIR}/find_posix.cc
  ${ZEPLORN_PLATFORM_DIR}/platform_posix.cc)
target_sources(zeplorn PRIVATE ${ZEPLORN_PLATFORM_DIR}/main_posix.cc)

install(TARGETS zeplorn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/zeplorn.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
if(CMAKE_CROSSCOMPILING)
  # dpkg-shlibdeps knows only the machine's own architecture's libraries.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 5)")
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
