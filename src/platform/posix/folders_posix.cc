// SPDX-License-Identifier: MIT
// The folders a folder holds, for a tree walk (platform.h): read once,
// sorted by their bytes as the files are, and handed out one by one. Each
// level of the walk holds its own folder's names, so memory grows with
// the depth and the folders' sizes along it, never with the tree; no
// folder stays open while the walk goes down.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform.h"
#include "search_posix.h"

namespace {

using folder_names = std::vector<std::string>;

// True when the entry is a folder of its own: not a link to one, which
// the walk never follows, so that a loop cannot trap it.
bool is_folder(DIR* directory, const dirent& entry) {
#ifdef DT_UNKNOWN
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_UNKNOWN) return false;
#endif
  struct stat status;
  return fstatat(dirfd(directory), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(status.st_mode);
}

bool is_dot_or_dots(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Copies the record's next name into it. Returns false, and ends the
// search, when none is left.
bool take_next(folder_record* record) {
  folder_names* names = static_cast<folder_names*>(record->names);
  if (record->next >= names->size()) {
    folder_end(record);
    return false;
  }
  const std::string& name = (*names)[record->next++];
  std::memcpy(record->name, name.c_str(), name.size() + 1);
  return true;
}

}  // namespace

folder_search folder_first(const char* folder, std::size_t length, folder_record* record) {
  DIR* directory = opendir(folder_path(folder, length).c_str());
  if (!directory) return folder_search::unreadable;
  folder_names* names = new folder_names;
  errno = 0;
  while (const dirent* entry = readdir(directory)) {
    // A name the record cannot hold is no POSIX system's.
    if (!is_dot_or_dots(entry->d_name) && std::strlen(entry->d_name) < find_name_size &&
        is_folder(directory, *entry))
      names->emplace_back(entry->d_name);
  }
  const bool read_whole = errno == 0;
  closedir(directory);
  std::sort(names->begin(), names->end());
  record->names = names;
  record->next = 0;
  if (!read_whole) {
    folder_end(record);
    return folder_search::unreadable;
  }
  return take_next(record) ? folder_search::found : folder_search::none;
}

bool folder_next(folder_record* record) { return take_next(record); }

void folder_end(folder_record* record) {
  delete static_cast<folder_names*>(record->names);
  record->names = nullptr;
}
