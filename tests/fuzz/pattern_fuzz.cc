// SPDX-License-Identifier: MIT
// Fuzzes the pattern split and the name matcher. The input is a pattern,
// a NUL, and a name. The split must keep its invariants; on short inputs
// the matcher must agree with a plain backtracking reading of its rules
// over characters (UTF-8 sequences and stray bytes, case folded); on long
// ones it must merely finish, quickly and within bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "search/name_match.h"
#include "search/pattern.h"
#include "utf8.h"

namespace {

// A name or pattern as the characters the rules speak of: each well-formed
// UTF-8 sequence its folded code point, each other byte a value past every
// code point.
std::vector<std::uint32_t> characters(const std::string& text) {
  std::vector<std::uint32_t> out;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t at = 0; at < text.size();) {
    const utf8_character c = decode_utf8(bytes + at, text.size() - at);
    if (c.length == 0 || is_surrogate(c.point)) {
      out.push_back(0x110000u + bytes[at++]);
    } else {
      out.push_back(folded_case(c.point));
      at += c.length;
    }
  }
  return out;
}

using cursor = std::vector<std::uint32_t>::const_iterator;

// The rules, tried one way after another. Exponential, so kept to short
// inputs.
bool backtracking_match(cursor pattern, cursor pattern_end, cursor name, cursor name_end) {
  if (pattern == pattern_end) return name == name_end;
  if (*pattern == '*')
    return backtracking_match(pattern + 1, pattern_end, name, name_end) ||
           (name != name_end && backtracking_match(pattern, pattern_end, name + 1, name_end));
  if (*pattern == '?') {
    cursor after = pattern;
    while (after != pattern_end && *after == '?') ++after;
    const bool may_match_nothing = after == pattern_end || *after == '.';
    return (name != name_end && backtracking_match(pattern + 1, pattern_end, name + 1, name_end)) ||
           (may_match_nothing && backtracking_match(pattern + 1, pattern_end, name, name_end));
  }
  return name != name_end && *pattern == *name &&
         backtracking_match(pattern + 1, pattern_end, name + 1, name_end);
}

bool reference_match(const std::string& pattern, const std::string& name) {
  const std::vector<std::uint32_t> p = characters(pattern);
  std::vector<std::uint32_t> n = characters(name);
  if (backtracking_match(p.begin(), p.end(), n.begin(), n.end())) return true;
  if (name.find('.') != std::string::npos) return false;
  n.push_back('.');
  return backtracking_match(p.begin(), p.end(), n.begin(), n.end());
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
