// SPDX-License-Identifier: MIT
// The record of the fake system (fake_platform.h), in the place of a
// platform folder's: what every platform's record holds, and the index of
// the fake file it describes.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t find_name_size = 256;

struct find_record {
  std::uint32_t position;  // the next fake file to look at
  std::uint16_t time;
  std::uint16_t date;
  bool device;
  std::uint64_t size;
  char name[find_name_size];
};

inline bool is_device(const find_record& record) { return record.device; }

// A search for folders: the next fake folder to look at, of those below
// `parent`.
struct folder_record {
  std::uint32_t position;
  std::size_t parent_length;
  char parent[4096];
  char name[find_name_size];
};
