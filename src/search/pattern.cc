// SPDX-License-Identifier: MIT
#include "search/pattern.h"

// Scans a pattern byte by byte to find where its prefixes end, then answers questions about `**`
// from those two offsets, so the split handed to tree_start and has_stray_tree must come from the
// same pattern.
pattern_split split_pattern(const char* pattern) {
  const std::size_t drive_length = (pattern[0] != '\0' && pattern[1] == ':') ? 2 : 0;
  std::size_t prefix_length = drive_length;
  for (std::size_t i = drive_length; pattern[i] != '\0'; ++i)
    if (is_separator(pattern[i])) prefix_length = i + 1;
  return {drive_length, prefix_length};
}

bool has_wildcard(const char* text) {
  for (; *text != '\0'; ++text)
    if (*text == '*' || *text == '?') return true;
  return false;
}

std::size_t tree_start(const char* pattern, pattern_split split) {
  const std::size_t end = split.prefix_length;
  // The + 3 makes room for `**` and its separator, and keeps end - 3 from wrapping below zero.
  if (end < split.drive_length + 3 || pattern[end - 2] != '*' || pattern[end - 3] != '*')
    return no_tree;
  const std::size_t start = end - 3;
  return start == split.drive_length || is_separator(pattern[start - 1]) ? start : no_tree;
}

bool has_stray_tree(const char* pattern, pattern_split split) {
  const std::size_t tree = tree_start(pattern, split);
  for (std::size_t i = 0; i + 1 < split.prefix_length; ++i)
    if (pattern[i] == '*' && pattern[i + 1] == '*' && i != tree) return true;
  return false;
}
