// SPDX-License-Identifier: MIT
// The record one file search fills, one match at a time, as the Windows
// backend lays it out: the system's search handle and the match's name in
// UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

// A name of up to 260 UTF-16 units, as the system returns it, takes at
// most three bytes a unit in UTF-8; and its terminator.
inline constexpr std::size_t find_name_size = 260 * 3 + 1;

struct find_record {
  void* handle;        // the system's search: not to be touched between calls
  std::uint16_t time;  // last write, MS-DOS packed time word
  std::uint16_t date;  // last write, MS-DOS packed date word
  std::uint64_t size;  // as the search found it
  char name[find_name_size];
};

// A search for folders (platform.h): the system's search, and the folder
// found, in UTF-8.
struct folder_record {
  void* handle;  // the system's search: not to be touched between calls
  char name[find_name_size];
};

// True when the match is a device. This system's search finds none: its
// stream_open refuses anything that is not a file on a disk.
inline bool is_device(const find_record&) { return false; }
