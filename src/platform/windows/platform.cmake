# What the Windows platform adds to the portable sources.
set(ZEPLORN_PLATFORM_SOURCES find_windows.cc platform_windows.cc text_windows.cc)
set(ZEPLORN_PLATFORM_MAIN main_windows.cc)
