// SPDX-License-Identifier: MIT
// A program's start on Windows (ZEPLORN_PROGRAM is run_listing or
// run_check, as the build names it): the command line comes as UTF-16 and the
// listing gets it as WTF-8, so that a pattern holding any character, a
// lone surrogate among them, reaches the search intact.
#include <cwchar>
#include <string>
#include <vector>

#include "check/check.h"
#include "listing.h"
#include "platform.h"
#include "wtf8.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  std::vector<const char*> wtf8_argv;
  for (int i = 0; i < argc; ++i) {
    // Three bytes a UTF-16 unit at most, and the terminator.
    std::string& argument = arguments.emplace_back(std::wcslen(argv[i]) * 3 + 1, '\0');
    wide_to_wtf8(argv[i], argument.data(), argument.size());
  }
  for (const std::string& argument : arguments) wtf8_argv.push_back(argument.c_str());
  wtf8_argv.push_back(nullptr);
  process_exit(ZEPLORN_PROGRAM(argc, wtf8_argv.data()));
}
