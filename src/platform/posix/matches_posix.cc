// SPDX-License-Identifier: MIT
#include "matches_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "find_record.h"
#include "name_list.h"
#include "search/name_match.h"

namespace {

// Keeps the one search's folder and its matches in state the whole file shares. matches_begin sets
// the folder, then matches_collect or match_name_as_typed fills the list, and the other calls read
// it by number until matches_end frees it. A number is a place in the sorted list, so it holds
// only once collecting is done.
bool searching = false;
DIR* search_folder = nullptr;
// Each match with the kind its folder entry gave.
name_list matches;

// The kinds a folder entry may give (its type is not POSIX's): where the
// system gives none, every entry is looked at.
#ifdef DT_UNKNOWN
constexpr unsigned char regular_entry = DT_REG, folder_entry = DT_DIR, unknown_entry = DT_UNKNOWN;
bool may_be_file(unsigned char type) {
  return type == DT_REG || type == DT_LNK || type == DT_UNKNOWN;
}
unsigned char type_of(const dirent& entry) { return entry.d_type; }
#else
constexpr unsigned char regular_entry = 1, folder_entry = 2, unknown_entry = 0;
bool may_be_file(unsigned char) { return true; }
unsigned char type_of(const dirent&) { return 0; }
#endif

}  // namespace

void matches_begin(DIR* folder) {
  search_folder = folder;
  searching = true;
}

bool matches_collect(const char* name_pattern, name_list* folders) {
  bool told = true;
  // readdir returns null at the end and on an error alike; only errno tells them apart.
  errno = 0;
  while (const dirent* entry = readdir(search_folder)) {
    const unsigned char type = type_of(*entry);
    // An entry of unknown kind may be a folder, so `folders` can no longer be called complete.
    told = told && type != unknown_entry;
    if (type == folder_entry) {
      const std::size_t length = std::strlen(entry->d_name);
      if (length < find_name_size && !is_dot_or_dots(entry->d_name))
        name_list_add(folders, 0, entry->d_name, length);
    }
    if (!may_be_file(type) || !name_matches(name_pattern, entry->d_name)) continue;
    name_list_add(&matches, type, entry->d_name, std::strlen(entry->d_name));
  }
  told = told && errno == 0;
  name_list_sort(&matches);
  name_list_sort(folders);
  return told;
}

void match_name_as_typed(const char* name) { name_list_add(&matches, 0, name, std::strlen(name)); }

void matches_end(DIR** keep) {
  if (keep)
    *keep = search_folder;
  else if (search_folder)
    closedir(search_folder);
  search_folder = nullptr;
  searching = false;
  name_list_free(&matches);
}

DIR* matches_folder() { return search_folder; }

std::size_t match_count() { return searching ? matches.count : 0; }

const char* match_name(std::size_t number) { return name_list_name(matches, number); }

bool match_is_regular(std::size_t number) {
  // A name taken as typed has no folder to be opened through, so it never counts as regular.
  return search_folder && name_list_kind(matches, number) == regular_entry;
}

int open_match(std::size_t number, struct stat* status) {
  // The entry's kind may be out of date: O_NONBLOCK keeps a FIFO now under that name from holding
  // up the open.
  const int descriptor = openat(dirfd(search_folder), match_name(number),
                                O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return -1;
  if (fstat(descriptor, status) != 0) {
    // close may change errno, and the caller needs fstat's.
    const int error = errno;
    close(descriptor);
    errno = error;
    return -1;
  }
  return descriptor;
}
