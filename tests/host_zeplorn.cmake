# SPDX-License-Identifier: MIT
# The host's own build of the program, beside a cross build, so that a
# test can show that the same files give the same file lines on both.
# Gives its path in ZEPLORN_HOST_PROGRAM.
include(ExternalProject)
ExternalProject_Add(host_zeplorn
  SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/host
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target zeplorn
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
set(ZEPLORN_HOST_PROGRAM ${CMAKE_CURRENT_BINARY_DIR}/host/zeplorn)
