// SPDX-License-Identifier: MIT
// A matched file read whole into its figures: what the listing prints of a
// file and what the check compares with the listing, worked out once.
#pragma once

#include <cstddef>

#include "find_record.h"
#include "listing_format.h"

// How much of a file is read at once.
inline constexpr std::size_t read_size = 20480;

// The buffer files are read into, read_size bytes, for other work while
// no file is being read.
unsigned char* idle_read_buffer();

// How reading a match ended.
enum class reading {
  done,         // every byte read: the figures are the file's
  not_opened,   // a device, a path too long, or the open failed
  not_read,     // a read failed before the end
  own,          // the file standard output writes, or the check's listing: never read
  output_lost,  // standard output failed meanwhile: stop at once
};

// Opens `record`, the search's latest match in the folder that the first
// `folder_length` bytes of `folder` name, and reads it to its end, the
// progress line showing its path from `shown_from` on. Fills `figures` when
// it returns done; `*error` is the system's error code when it did not.
reading read_match(const char* folder, std::size_t folder_length, std::size_t shown_from,
                   const find_record& record, file_figures* figures, int* error);
