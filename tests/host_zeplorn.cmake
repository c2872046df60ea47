# SPDX-License-Identifier: MIT
# The host's own build of the programs, beside a cross build, so that a
# test can show that the same files give the same file lines on both, and
# that a listing saved on one checks on the other. Gives their paths in
# ZEPLORN_HOST_PROGRAM and ZEPLORN_HOST_CHECK.
include(ExternalProject)
ExternalProject_Add(host_zeplorn
  SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/host
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target zeplorn zepcheck
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
set(ZEPLORN_HOST_PROGRAM ${CMAKE_CURRENT_BINARY_DIR}/host/zeplorn)
set(ZEPLORN_HOST_CHECK ${CMAKE_CURRENT_BINARY_DIR}/host/zepcheck)
