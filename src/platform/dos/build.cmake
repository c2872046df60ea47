# ZEPLORN.COM: the listing and the plain CRC loop, on this folder's start-up
# and services, linked with no library into one flat 64 KiB image.
add_compile_options(-Wall -Wextra)
if(ZEPLORN_WERROR)
  add_compile_options(-Werror)
endif()

add_executable(zeplorn_dos
  ${ZEPLORN_PORTABLE_SOURCES}
  ${ZEPLORN_PLATFORM_DIR}/find_dos.cc
  ${ZEPLORN_PLATFORM_DIR}/platform_dos.cc
  ${ZEPLORN_PLATFORM_DIR}/runtime_dos.cc
  ${ZEPLORN_PLATFORM_DIR}/start_dos.cc)
target_include_directories(zeplorn_dos PRIVATE src ${ZEPLORN_PLATFORM_DIR})
# The byte loops of memcpy and memset must not be turned into calls to
# themselves.
set_source_files_properties(${ZEPLORN_PLATFORM_DIR}/runtime_dos.cc PROPERTIES
  COMPILE_OPTIONS -fno-tree-loop-distribute-patterns)
set(dos_linker_script ${ZEPLORN_PLATFORM_DIR}/dos.ld)
target_link_options(zeplorn_dos PRIVATE -Wl,-T,${dos_linker_script} -Wl,--no-undefined)
set_target_properties(zeplorn_dos PROPERTIES OUTPUT_NAME zeplorn.elf
                      LINK_DEPENDS ${dos_linker_script})
add_custom_command(TARGET zeplorn_dos POST_BUILD
  COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:zeplorn_dos>
          ${CMAKE_CURRENT_BINARY_DIR}/ZEPLORN.COM
  BYPRODUCTS ${CMAKE_CURRENT_BINARY_DIR}/ZEPLORN.COM)
