// The program's start on Windows: the command line comes as UTF-16 and the
// listing gets it as UTF-8, so that a pattern holding any character
// reaches the search intact.
#include <string>
#include <vector>

#include "listing.h"
#include "platform.h"
#include "text_windows.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  std::vector<const char*> utf8_argv;
  for (int i = 0; i < argc; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string& argument = arguments.emplace_back(size > 0 ? size : 1, '\0');
    wide_to_utf8(argv[i], argument.data(), argument.size());
  }
  for (const std::string& argument : arguments) utf8_argv.push_back(argument.c_str());
  utf8_argv.push_back(nullptr);
  process_exit(run_listing(argc, utf8_argv.data()));
}
