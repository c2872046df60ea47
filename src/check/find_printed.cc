// SPDX-License-Identifier: MIT
#include "check/find_printed.h"

#include <cstring>

#include "platform.h"
#include "printable.h"
#include "search/file_search.h"
#include "search/pattern.h"
#include "search/tree_walk.h"

namespace {

// The searches for folders that found the folder find_folder found, a
// level each, kept open while it is checked: a folder whose name is not
// what it prints as, or holds a separator (`\` on Linux), is opened
// through its parent, as the tree walk opens one. They are the walk's,
// which no walk uses meanwhile.
constexpr std::size_t most_levels = tree_depth_most + 1;
std::size_t levels_open = 0;

// True when each of the `length` bytes of `name` prints as itself, as
// printable ASCII does on every system: the common name needs no copy.
bool prints_as_is(const char* name, std::size_t length) {
  for (std::size_t at = 0; at < length; ++at) {
    const auto byte = static_cast<unsigned char>(name[at]);
    if (byte < 0x20 || byte > 0x7E) return false;
  }
  return true;
}

// Looks among the folders of the first `done` bytes of `real` for one
// whose name prints as `printed` begins, up to a separator; keeps its
// search open and adds it, with that separator, to `real`. Returns the
// bytes of `printed` it took, or 0.
std::size_t find_among(const char* printed, std::size_t length, char* real, std::size_t done,
                       const folder_record* parent) {
  if (levels_open == most_levels) return 0;
  folder_record& folder = walk_levels()[levels_open];
  if (folder_first(real, done, parent, &folder) != folder_search::found) return 0;
  do {
    char shown[find_name_size];
    const std::size_t name_length = std::strlen(folder.name);
    const std::size_t size =
        print_form(shown, sizeof shown, any_columns, folder.name, name_length).written;
    if (size < length && is_separator(printed[size]) && std::memcmp(shown, printed, size) == 0 &&
        done + name_length + 2 <= open_path_size) {
      std::memcpy(real + done, folder.name, name_length);
      real[done + name_length] = printed[size];
      real[done + name_length + 1] = '\0';
      ++levels_open;
      return size + 1;
    }
  } while (folder_next(&folder));
  return 0;
}

}  // namespace

const char* printed_name(const char* name, char* room, std::size_t* length) {
  std::size_t size = std::strlen(name);
  if (!prints_as_is(name, size)) {
    size = print_form(room, find_name_size, any_columns, name, size).written;
    name = room;
  }
  while (size > 0 && name[size - 1] == ' ') --size;
  *length = size;
  return name;
}

std::size_t find_folder(const char* printed, std::size_t length, char* real,
                        const folder_record** within) {
  std::size_t done = 0;
  *within = nullptr;
  for (std::size_t at = 0; at < length;) {
    std::size_t end = at;
    while (end < length && !is_separator(printed[end])) ++end;
    if (end == length || done + end - at + 2 > open_path_size) return 0;
    const std::size_t size = end - at;
    std::memcpy(real + done, printed + at, size + 1);
    real[done + size + 1] = '\0';
    // A root, a drive, `.` or `..`, or a folder of that very name.
    if (size == 0 || path_kind_of(real) == path_kind::folder) {
      *within = nullptr;
      done += size + 1;
      at += size + 1;
      continue;
    }
    const std::size_t taken = find_among(printed + at, length - at, real, done, *within);
    if (taken == 0) return 0;
    *within = &walk_levels()[levels_open - 1];
    done += std::strlen(real + done);
    at += taken;
  }
  return done;
}

void end_found_folder() {
  while (levels_open > 0) folder_end(&walk_levels()[--levels_open]);
}

bool find_named(const char* path, const folder_record* within, find_record* record) {
  search_within(within);
  const bool found = next_match(path, record) != 0;
  search_reset();
  return found;
}
