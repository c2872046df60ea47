// SPDX-License-Identifier: MIT
// A pattern's anatomy, as every part of the program reads it: an optional
// drive (a letter and a colon), then an optional directory that ends in a
// separator, `\` or `/`, then the last component, the only part that may
// hold the wildcards `*` and `?`.
#pragma once

#include <cstddef>

// Where the prefixes of a pattern end: the drive prefix is its first
// `drive_length` bytes (0 or 2), the directory prefix runs on from there to
// `prefix_length`, just past the last separator, where the last component
// begins.
struct pattern_split {
  std::size_t drive_length;
  std::size_t prefix_length;
};

// Splits `pattern` into its drive and directory prefixes.
pattern_split split_pattern(const char* pattern);

// True when `c` separates folders in a pattern: `\` or `/`.
inline bool is_separator(char c) { return c == '/' || c == '\\'; }

// True when `text` holds a wildcard.
bool has_wildcard(const char* text);
