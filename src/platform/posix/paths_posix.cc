// SPDX-License-Identifier: MIT
#include "paths_posix.h"

#include <cstring>

#include "system_limits.h"

// Copies the path with `/` for each backslash into one static buffer, which the next such call
// overwrites.
const char* folder_path(const char* pattern, std::size_t length) {
  static char path[open_path_size];
  if (length == 0) return ".";
  if (length >= sizeof path) return nullptr;
  for (std::size_t at = 0; at < length; ++at) path[at] = pattern[at] == '\\' ? '/' : pattern[at];
  path[length] = '\0';
  return path;
}
