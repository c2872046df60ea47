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

#include <cerrno>
#include <cstring>

#include "folders_posix.h"
#include "name_list.h"
#include "paths_posix.h"
#include "platform.h"

namespace {

// One level of the walk: its folder, open, its folders' names and how
// many were handed out, the latest being the one its child levels and
// file searches are opened through (open_folder).
struct level {
  int descriptor;
  DIR* directory;  // where the descriptor is the file search's: closed with it
  name_list names;
  std::size_t next;
};

// The levels open, from the top down: a walk ends a level's search before
// it ends its parent's, so the one ending is always the last. A path the
// system opens holds a folder in two bytes at the least.
constexpr std::size_t most_levels = open_path_size / 2;
level levels[most_levels];
std::size_t levels_open = 0;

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

// Reads the names of the folders in `folder`, sorted. Returns false when
// the folder could not be read to its end.
bool read_names(int folder, name_list* names) {
  const int copy = dup(folder);
  DIR* directory = copy >= 0 ? fdopendir(copy) : nullptr;
  if (!directory) {
    if (copy >= 0) close(copy);
    return false;
  }
  errno = 0;
  while (const dirent* entry = readdir(directory)) {
    // A name the record cannot hold is no POSIX system's.
    const std::size_t length = std::strlen(entry->d_name);
    if (!is_dot_or_dots(entry->d_name) && length < find_name_size && is_folder(folder, *entry))
      name_list_add(names, 0, entry->d_name, length);
  }
  const bool whole = errno == 0;
  closedir(directory);
  name_list_sort(names);
  return whole;
}

// The folders of the folder the file search read last, as it told them:
// the walk's next level there takes them rather than read it again.
struct seen_folders {
  char path[open_path_size];
  std::size_t length;
  const folder_record* parent;  // that the folder was reached through
  name_list names;
  bool held;
  DIR* directory;  // the folder, open, once its search has ended
};
seen_folders seen;

// Lets go of the folders seen, their path aside, which `held` guards.
void let_go_seen() {
  seen.names = name_list{};
  seen.directory = nullptr;
  seen.held = false;
}

// Gives the level `open` the folders seen in the first `length` bytes of
// `folder`, reached through `parent`, and that folder, open. Returns false
// where none were.
bool take_seen(const char* folder, std::size_t length, const folder_record* parent, level* open) {
  const bool same = seen.held && seen.directory && seen.parent == parent && seen.length == length &&
                    std::memcmp(seen.path, folder, length) == 0;
  if (!same) return false;
  open->names = seen.names;
  open->directory = seen.directory;
  open->descriptor = dirfd(seen.directory);
  let_go_seen();
  return true;
}

// Forgets the folders seen, and closes their folder.
void forget_seen() {
  name_list_free(&seen.names);
  if (seen.directory) closedir(seen.directory);
  let_go_seen();
}

// Copies the level's next name into the record. Returns false, and ends
// the search, when none is left.
bool take_next(folder_record* record) {
  level* open = static_cast<level*>(record->names);
  if (open->next >= open->names.count) {
    folder_end(record);
    return false;
  }
  std::strcpy(record->name, name_list_name(open->names, open->next++));
  return true;
}

// The parent the next file search opens its folder through.
const folder_record* within = nullptr;

}  // namespace

int open_folder(const char* folder, std::size_t length, const folder_record* parent) {
  constexpr int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  if (parent) {
    const level& above = *static_cast<const level*>(parent->names);
    return openat(above.descriptor, name_list_name(above.names, above.next - 1),
                  flags | O_NOFOLLOW);
  }
  const char* path = folder_path(folder, length);
  if (!path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return open(path, flags);
}

void search_within(const folder_record* parent) { within = parent; }

const folder_record* take_within() {
  const folder_record* parent = within;
  within = nullptr;
  return parent;
}

void folders_seen(const char* folder, std::size_t length, const folder_record* parent,
                  name_list* names) {
  forget_seen();
  seen.held = names && length < sizeof seen.path;
  if (!seen.held) return;
  std::memcpy(seen.path, folder, length);
  seen.length = length;
  seen.parent = parent;
  seen.names = *names;
  *names = name_list{};
}

bool folders_keep(DIR* directory) {
  if (!seen.held || seen.directory) return false;
  seen.directory = directory;
  return true;
}

folder_search folder_first(const char* folder, std::size_t length, const folder_record* parent,
                           folder_record* record) {
  if (levels_open == most_levels) return folder_search::unreadable;
  level* open = &levels[levels_open];
  *open = level{-1, nullptr, {}, 0};
  if (!take_seen(folder, length, parent, open)) {
    open->descriptor = open_folder(folder, length, parent);
    if (open->descriptor < 0) return folder_search::unreadable;
  }
  ++levels_open;
  record->names = open;
  if (!open->directory && !read_names(open->descriptor, &open->names)) {
    folder_end(record);
    return folder_search::unreadable;
  }
  return take_next(record) ? folder_search::found : folder_search::none;
}

bool folder_next(folder_record* record) { return take_next(record); }

void folder_end(folder_record* record) {
  level* open = static_cast<level*>(record->names);
  if (!open) return;
  if (open->directory)
    closedir(open->directory);
  else
    close(open->descriptor);
  name_list_free(&open->names);
  --levels_open;
  record->names = nullptr;
}
