// SPDX-License-Identifier: MIT
// The folders a folder holds, for a tree walk (platform.h): read once,
// sorted by their bytes as the files are, and handed out one by one. Each
// level of the walk keeps its folder open, one descriptor a level, and
// opens the next level through it (openat), so that no path is looked up
// again from the top, however deep; and its folders' names, so that memory
// grows with the depth and the folders' sizes along it, never with the
// tree.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "folders_posix.h"
#include "paths_posix.h"
#include "platform.h"

namespace {

// One level of the walk: its folder, open, where the walk typed it, its
// folders' names and the one handed out last.
struct level {
  int descriptor;
  std::size_t length;  // of the folder's path as typed
  std::vector<std::string> names;
  std::size_t next;
};

// The levels open, from the top down: a walk ends a level's search before
// it ends its parent's, so the one ending is always the last.
std::vector<level*> levels;

// True when the entry is a folder of its own: not a link to one, which
// the walk never follows, so that a loop cannot trap it.
bool is_folder(int folder, const dirent& entry) {
#ifdef DT_UNKNOWN
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_UNKNOWN) return false;
#endif
  struct stat status;
  return fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(status.st_mode);
}

bool is_dot_or_dots(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Reads the names of the folders in `folder`, sorted. Returns false when
// the folder could not be read to its end.
bool read_names(int folder, std::vector<std::string>* names) {
  const int copy = dup(folder);
  DIR* directory = copy >= 0 ? fdopendir(copy) : nullptr;
  if (!directory) {
    if (copy >= 0) close(copy);
    return false;
  }
  errno = 0;
  while (const dirent* entry = readdir(directory)) {
    // A name the record cannot hold is no POSIX system's.
    if (!is_dot_or_dots(entry->d_name) && std::strlen(entry->d_name) < find_name_size &&
        is_folder(folder, *entry))
      names->emplace_back(entry->d_name);
  }
  const bool whole = errno == 0;
  closedir(directory);
  std::sort(names->begin(), names->end());
  return whole;
}

// Copies the level's next name into the record. Returns false, and ends
// the search, when none is left.
bool take_next(folder_record* record) {
  level* open = static_cast<level*>(record->names);
  if (open->next >= open->names.size()) {
    folder_end(record);
    return false;
  }
  const std::string& name = open->names[open->next++];
  std::memcpy(record->name, name.c_str(), name.size() + 1);
  return true;
}

}  // namespace

int open_folder(const char* folder, std::size_t length) {
  constexpr int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  // A folder the walk has just handed out: its name, as found, in its
  // parent, never followed should it have become a link since.
  if (!levels.empty()) {
    const level& parent = *levels.back();
    if (parent.next > 0) {
      const std::string& name = parent.names[parent.next - 1];
      if (length == parent.length + name.size() + 1 &&
          std::memcmp(folder + parent.length, name.data(), name.size()) == 0)
        return openat(parent.descriptor, name.c_str(), flags | O_NOFOLLOW);
    }
  }
  return open(folder_path(folder, length).c_str(), flags);
}

folder_search folder_first(const char* folder, std::size_t length, folder_record* record) {
  const int descriptor = open_folder(folder, length);
  if (descriptor < 0) return folder_search::unreadable;
  level* open = new level{descriptor, length, {}, 0};
  levels.push_back(open);
  record->names = open;
  if (!read_names(descriptor, &open->names)) {
    folder_end(record);
    return folder_search::unreadable;
  }
  return take_next(record) ? folder_search::found : folder_search::none;
}

bool folder_next(folder_record* record) { return take_next(record); }

void folder_end(folder_record* record) {
  level* open = static_cast<level*>(record->names);
  if (!open) return;
  close(open->descriptor);
  levels.pop_back();
  delete open;
  record->names = nullptr;
}
