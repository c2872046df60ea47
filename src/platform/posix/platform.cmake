# What the POSIX platform adds to the portable sources.
set(ZEPLORN_PLATFORM_SOURCES find_posix.cc platform_posix.cc)
set(ZEPLORN_PLATFORM_MAIN main_posix.cc)
