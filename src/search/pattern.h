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

// What a tree walk's pattern ends in: `**` as its last folder, which
// stands for that folder and every folder below it.
inline constexpr std::size_t no_tree = ~std::size_t{0};

// Where the last folder of `pattern` (split by `split`) begins when it is
// `**`; no_tree otherwise.
std::size_t tree_start(const char* pattern, pattern_split split);

// True when the folders of `pattern` hold `**` anywhere but as the last
// one, where it means nothing of its own.
bool has_stray_tree(const char* pattern, pattern_split split);
