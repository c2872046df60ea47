// SPDX-License-Identifier: MIT
// A list of a folder's names, each with a byte of its own (the kind its
// entry gave), sorted by their bytes: the matches of a search and the
// folders of a tree walk's level. The names live back to back in memory
// of the C library's, which grows as they come; the only heap the POSIX
// backend uses, and no C++ runtime.
#pragma once

#include <cstddef>
#include <cstdint>

struct name_list {
  char* bytes;  // each name's byte, then the name and a NUL
  std::size_t used, room;
  std::uint32_t* starts;  // where each name begins in `bytes`
  std::size_t count, slots;
};

// Adds `name` (`length` bytes), with `kind`. A list made as name_list{}
// is empty. Memory that cannot be had ends the process, as it would a
// program of the C++ runtime's.
void name_list_add(name_list* list, unsigned char kind, const char* name, std::size_t length);

// Sorts the names by their bytes.
void name_list_sort(name_list* list);

// The name of entry `number`, and its kind.
inline const char* name_list_name(const name_list& list, std::size_t number) {
  return list.bytes + list.starts[number];
}
inline unsigned char name_list_kind(const name_list& list, std::size_t number) {
  return static_cast<unsigned char>(list.bytes[list.starts[number] - 1]);
}

// Empties the list, and gives its memory back.
void name_list_free(name_list* list);

// True for `.` and `..`, which no list of a folder's folders holds.
inline bool is_dot_or_dots(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}
