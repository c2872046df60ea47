// SPDX-License-Identifier: MIT
// What the hints ask of paths on POSIX (platform.h).
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "paths_posix.h"
#include "platform.h"

// Asks the system about a path as typed, which folder_path first turns into one it can open:
// whether the folder opens, as 0 or an errno value, and what kind of thing the path names.
int folder_error(const char* folder, std::size_t length) {
  const char* path = folder_path(folder, length);
  if (!path) return ENAMETOOLONG;
  DIR* directory = opendir(path);
  if (!directory) return errno;
  closedir(directory);
  return 0;
}

path_kind path_kind_of(const char* path) {
  struct stat status;
  const char* typed = folder_path(path, std::strlen(path));
  // stat follows links, so a dangling one is none.
  if (!typed || stat(typed, &status) != 0) return path_kind::none;
  if (S_ISREG(status.st_mode)) return path_kind::file;
  if (S_ISDIR(status.st_mode)) return path_kind::folder;
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return path_kind::device;
  if (S_ISFIFO(status.st_mode)) return path_kind::fifo;
  return path_kind::other;
}
