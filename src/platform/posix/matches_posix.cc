// SPDX-License-Identifier: MIT
#include "matches_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "search/name_match.h"

namespace {

bool searching = false;
DIR* search_folder = nullptr;
// Each match as its kind from the folder entry, then its name and a NUL,
// back to back; the starts point at the names, in order.
std::vector<char> match_names;
std::vector<std::uint32_t> match_starts;

// The kinds a folder entry may give (its type is not POSIX's): where the
// system gives none, every entry is looked at.
#ifdef DT_UNKNOWN
constexpr unsigned char regular_entry = DT_REG;
bool may_be_file(unsigned char type) {
  return type == DT_REG || type == DT_LNK || type == DT_UNKNOWN;
}
unsigned char type_of(const dirent& entry) { return entry.d_type; }
#else
constexpr unsigned char regular_entry = 1;
bool may_be_file(unsigned char) { return true; }
unsigned char type_of(const dirent&) { return 0; }
#endif

// Adds a match: its entry's kind, then its name.
void add_match(unsigned char type, const char* name) {
  match_names.push_back(static_cast<char>(type));
  match_starts.push_back(static_cast<std::uint32_t>(match_names.size()));
  match_names.insert(match_names.end(), name, name + std::strlen(name) + 1);
}

}  // namespace

void matches_begin(DIR* folder) {
  search_folder = folder;
  searching = true;
}

void matches_collect(const char* name_pattern) {
  while (const dirent* entry = readdir(search_folder)) {
    if (!may_be_file(type_of(*entry)) || !name_matches(name_pattern, entry->d_name)) continue;
    add_match(type_of(*entry), entry->d_name);
  }
  const char* names = match_names.data();
  std::sort(match_starts.begin(), match_starts.end(), [names](std::uint32_t a, std::uint32_t b) {
    return std::strcmp(names + a, names + b) < 0;
  });
}

void match_name_as_typed(const char* name) { add_match(0, name); }

void matches_end() {
  if (search_folder) closedir(search_folder);
  search_folder = nullptr;
  searching = false;
  std::vector<char>().swap(match_names);
  std::vector<std::uint32_t>().swap(match_starts);
}

DIR* matches_folder() { return search_folder; }

std::size_t match_count() { return searching ? match_starts.size() : 0; }

const char* match_name(std::size_t number) { return match_names.data() + match_starts[number]; }

bool match_is_regular(std::size_t number) {
  return search_folder &&
         static_cast<unsigned char>(match_names[match_starts[number] - 1]) == regular_entry;
}

int open_match(std::size_t number, struct stat* status) {
  const int descriptor = openat(dirfd(search_folder), match_name(number),
                                O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return -1;
  if (fstat(descriptor, status) != 0) {
    const int error = errno;
    close(descriptor);
    errno = error;
    return -1;
  }
  return descriptor;
}
