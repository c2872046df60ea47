// SPDX-License-Identifier: MIT
// The listing: one pattern in, a table of the matching files out.
#pragma once

#include <cstddef>

// Where the prefixes of a pattern end: the drive prefix is its first
// `drive_length` bytes (0 or 2), the directory prefix runs on from there to
// `prefix_length`, just past the last `\` or `/`.
struct pattern_split {
  std::size_t drive_length;
  std::size_t prefix_length;
};

// Splits `pattern` into its drive and directory prefixes.
pattern_split split_pattern(const char* pattern);

// Lists the files matching the one argument in `argv` and returns the exit
// status: 2 for a wrong argument count, 1 when standard output failed, 0
// otherwise.
int run_listing(int argc, const char* const* argv);
