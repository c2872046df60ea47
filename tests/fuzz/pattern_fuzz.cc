// SPDX-License-Identifier: MIT
// Fuzzes the pattern split and the name matcher. The input is a pattern,
// a NUL, and a name. The split must keep its invariants; on short inputs
// the matcher must agree with a plain backtracking reading of its rules;
// on long ones it must merely finish, quickly and within bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "listing.h"
#include "search/name_match.h"

namespace {

char folded(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The rules, tried one way after another. Exponential, so kept to short
// inputs.
bool backtracking_match(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*')
    return backtracking_match(pattern + 1, name) ||
           (*name != '\0' && backtracking_match(pattern, name + 1));
  if (*pattern == '?') {
    const char* after = pattern;
    while (*after == '?') ++after;
    const bool may_match_nothing = *after == '\0' || *after == '.';
    return (*name != '\0' && backtracking_match(pattern + 1, name + 1)) ||
           (may_match_nothing && backtracking_match(pattern + 1, name));
  }
  return *name != '\0' && folded(*pattern) == folded(*name) &&
         backtracking_match(pattern + 1, name + 1);
}

bool reference_match(const std::string& pattern, const std::string& name) {
  if (backtracking_match(pattern.c_str(), name.c_str())) return true;
  return name.find('.') == std::string::npos &&
         backtracking_match(pattern.c_str(), (name + ".").c_str());
}

void check_split(const std::string& pattern) {
  const pattern_split split = split_pattern(pattern.c_str());
  if (split.drive_length != 0 && split.drive_length != 2) std::abort();
  if (split.drive_length == 2 && (pattern.size() < 2 || pattern[1] != ':')) std::abort();
  if (split.prefix_length < split.drive_length || split.prefix_length > pattern.size())
    std::abort();
  if (split.prefix_length > split.drive_length) {
    const char last = pattern[split.prefix_length - 1];
    if (last != '/' && last != '\\') std::abort();
  }
  if (pattern.find_first_of("/\\", std::max(split.prefix_length, split.drive_length)) !=
      std::string::npos)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t separator = input.find('\0');
  const std::string pattern = input.substr(0, separator);
  check_split(pattern);
  if (separator == std::string::npos) return 0;
  std::string name = input.substr(separator + 1);
  name = name.substr(0, name.find('\0'));

  const bool matches = name_matches(pattern.c_str(), name.c_str());
  if (name.size() > longest_matched_name && matches) std::abort();
  if (pattern.size() <= 12 && name.size() <= 12 && matches != reference_match(pattern, name))
    std::abort();
  return 0;
}
