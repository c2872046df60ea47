// The record one file search fills, one match at a time. This is the
// layout of the POSIX backend: a Windows or MS-DOS backend supplies its own
// header of the same name with the fields below at whatever places its
// system wants them.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for the longest file name and its terminator.
inline constexpr std::size_t find_name_size = 256;

struct find_record {
  std::uint32_t position;  // the backend's place in the search: not to be touched between calls
  std::uint16_t time;      // last write, MS-DOS packed time word
  std::uint16_t date;      // last write, MS-DOS packed date word
  char name[find_name_size];
};
