// SPDX-License-Identifier: MIT
#include "search/pattern.h"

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
