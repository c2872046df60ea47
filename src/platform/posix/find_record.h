// SPDX-License-Identifier: MIT
// The record one file search fills, one match at a time, as the POSIX
// backend lays it out (what every platform's must hold: platform.h).
#pragma once

#include <cstddef>
#include <cstdint>

// Room for the longest file name and its terminator.
inline constexpr std::size_t find_name_size = 256;

struct find_record {
  std::uint32_t position;  // the backend's place in the search: not to be touched between calls
  std::uint16_t time;      // last write, MS-DOS packed time word
  std::uint16_t date;      // last write, MS-DOS packed date word
  // The match as the search opened it, in the folder it read, so that the
  // file found is the file read and a file costs one look, not two: its
  // descriptor, which the search keeps and closes when it moves on, and
  // its size then; or -1 and why it could not be opened (open_error), or
  // -1 and 0 where the search did not open it (stream_open opens the path).
  int descriptor = -1;
  int open_error = 0;
  std::int64_t size;
  // The opened file's identity: its device and its number there.
  std::uint64_t device, inode;
  char name[find_name_size];
};

// A search for folders (platform.h): the folder, open, and the names of
// its folders, sorted, held by the backend until the search ends.
struct folder_record {
  void* names;  // the backend's: not to be touched between calls
  char name[find_name_size];
};

// True when the match is a device. This system's search finds none: its
// stream_open refuses anything that is not a regular file.
inline bool is_device(const find_record&) { return false; }
