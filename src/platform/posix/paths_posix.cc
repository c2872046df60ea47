// SPDX-License-Identifier: MIT
#include "paths_posix.h"

#include <algorithm>

// Rewrites a typed folder for system calls: `a\b\` becomes `a/b/`, and an empty one, which would
// not open, becomes `.`.
std::string folder_path(const char* pattern, std::size_t length) {
  if (length == 0) return ".";
  std::string folder(pattern, length);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  return folder;
}
