// SPDX-License-Identifier: MIT
// The record MS-DOS fills on find first (4Eh) and find next (4Fh): the
// disk transfer area of those calls, byte for byte as the system lays it.
#pragma once

#include <cstddef>
#include <cstdint>

// An 8.3 name, its dot and its terminator.
inline constexpr std::size_t find_name_size = 13;

struct [[gnu::packed]] find_record {
  std::uint8_t reserved[21];  // the system's place in the search: not to be touched between calls
  std::uint8_t attributes;
  std::uint16_t time;  // last write, MS-DOS packed time word
  std::uint16_t date;  // last write, MS-DOS packed date word
  std::uint32_t size;
  char name[find_name_size];  // NAME.EXT, NUL-terminated
};

// MS-DOS's attribute for a device that the search matched by its name
// (NUL, CON, PRN, ...): not a file, and reading CON waits for the keyboard.
inline constexpr std::uint8_t device_attribute = 0x40;

// True when the match is a device, which is never opened.
inline bool is_device(const find_record& record) {
  return (record.attributes & device_attribute) != 0;
}

// A search for folders (platform.h) fills the same transfer area, one a
// level of the walk.
using folder_record = find_record;

static_assert(sizeof(find_record) == 43);
static_assert(offsetof(find_record, attributes) == 21);
static_assert(offsetof(find_record, time) == 22);
static_assert(offsetof(find_record, date) == 24);
static_assert(offsetof(find_record, size) == 26);
static_assert(offsetof(find_record, name) == 30);
