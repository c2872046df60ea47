// SPDX-License-Identifier: MIT
// A program's start on Windows (ZEPLORN_PROGRAM is run_listing or
// run_check, as the build names it): the command line comes as UTF-16 and the
// listing gets it as WTF-8, so that a pattern holding any character, a
// lone surrogate among them, reaches the search intact.
//
// The arguments are spelt in memory of the C library's, not in the C++
// library's containers: the program then links none of the C++ runtime,
// whose start-up a script that runs it once a file would pay for.
#include <cstdlib>
#include <cwchar>

#include "check/check.h"
#include "listing.h"
#include "platform.h"
#include "wtf8.h"

int wmain(int argc, wchar_t** argv) {
  // Three bytes a UTF-16 unit at most, and the terminator.
  std::size_t bytes = 0;
  for (int i = 0; i < argc; ++i) bytes += std::wcslen(argv[i]) * 3 + 1;
  auto** wtf8_argv = static_cast<char**>(std::malloc((argc + 1) * sizeof(char*) + bytes));
  if (!wtf8_argv) std::abort();
  char* next = reinterpret_cast<char*>(wtf8_argv + argc + 1);
  for (int i = 0; i < argc; ++i) {
    const std::size_t size = std::wcslen(argv[i]) * 3 + 1;
    wtf8_argv[i] = next;
    wide_to_wtf8(argv[i], next, size);
    next += size;
  }
  wtf8_argv[argc] = nullptr;
  process_exit(ZEPLORN_PROGRAM(argc, wtf8_argv));
}
