// SPDX-License-Identifier: MIT
#include "search/name_match.h"

#include <cstring>

#include "utf8.h"

namespace {

// Every step-th code point from first to last folds to itself plus offset.
struct fold_row {
  std::uint32_t first;
  std::uint32_t last;
  std::uint8_t step;
  std::int32_t offset;
};

constexpr fold_row fold_rows[] = {
#include "search/case_fold_table.inc"
};

// A byte that is not part of a well-formed sequence is a character of its
// own, numbered past every code point so that it only ever equals itself.
constexpr std::uint32_t stray_byte = 0x110000;

// Reads the character at `text`, which holds `count` bytes (at least 1),
// as its case-folded code point or stray byte; sets `*length` to its bytes.
std::uint32_t read_character(const unsigned char* text, std::size_t count, std::size_t* length) {
  if (text[0] < 0x80) {
    *length = 1;
    return (text[0] >= 'A' && text[0] <= 'Z') ? text[0] + 32u : text[0];
  }
  const utf8_character character = decode_utf8(text, count);
  // A surrogate spelt in three bytes is not well-formed UTF-8.
  if (character.length == 0 || is_surrogate(character.point)) {
    *length = 1;
    return stray_byte + text[0];
  }
  *length = character.length;
  return folded_case(character.point);
}

// A `?` may match nothing when its run of `?` ends where the pattern ends or
// at a dot: that is how the name and extension fields of the old 8.3 names
// were padded.
bool question_run_is_optional(const char* after_question) {
  while (*after_question == '?') ++after_question;
  return *after_question == '\0' || *after_question == '.';
}

}  // namespace

std::uint32_t folded_case(std::uint32_t point) {
  // The first row that ends at or past the point is the only one that can
  // hold it.
  std::size_t low = 0, high = sizeof fold_rows / sizeof fold_rows[0];
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    if (fold_rows[middle].last < point)
      low = middle + 1;
    else
      high = middle;
  }
  if (low == sizeof fold_rows / sizeof fold_rows[0]) return point;
  const fold_row& row = fold_rows[low];
  if (point < row.first || (point - row.first) % row.step != 0) return point;
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(point) + row.offset);
}

bool name_matches(const char* pattern, const char* name) {
  const std::size_t name_length = std::strlen(name);
  if (name_length > longest_matched_name) return false;
  // `*` and `*.*`, the patterns of every file, match every name (a dotless
  // one as if it ended in a dot): the commonest patterns need no reading.
  if (pattern[0] == '*' &&
      (pattern[1] == '\0' || (pattern[1] == '.' && pattern[2] == '*' && pattern[3] == '\0')))
    return true;

  // The name as characters, folded once. A dotless name is matched as if it
  // ended in a dot, so that `*.*` and `*.` find `Makefile`; the name
  // matches when the pattern reaches either its own end or that added dot.
  std::uint32_t subject[longest_matched_name + 1];
  std::size_t characters = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(name);
  for (std::size_t at = 0, length; at < name_length; at += length)
    subject[characters++] = read_character(bytes + at, name_length - at, &length);
  const bool dotless = std::memchr(name, '.', name_length) == nullptr;
  const std::size_t subject_length = characters + (dotless ? 1 : 0);
  if (dotless) subject[characters] = '.';

  // reached[j]: the pattern read so far can match the first j characters of
  // the subject. One pass over the pattern, each character updating the row
  // in place, so the cost is the product of the lengths and never grows
  // with how the stars are placed.
  bool reached[longest_matched_name + 2] = {true};
  bool optional_question = false;
  const auto* p = reinterpret_cast<const unsigned char*>(pattern);
  for (std::size_t left = std::strlen(pattern), length; left > 0; p += length, left -= length) {
    length = 1;
    if (*p == '*') {
      for (std::size_t j = 1; j <= subject_length; ++j) reached[j] = reached[j] || reached[j - 1];
      continue;
    }
    if (*p == '?') {
      const char* here = reinterpret_cast<const char*>(p);
      if (here == pattern || here[-1] != '?') optional_question = question_run_is_optional(here);
      for (std::size_t j = subject_length; j > 0; --j)
        reached[j] = reached[j - 1] || (optional_question && reached[j]);
      reached[0] = optional_question && reached[0];
      continue;
    }
    const std::uint32_t wanted = read_character(p, left, &length);
    for (std::size_t j = subject_length; j > 0; --j)
      reached[j] = reached[j - 1] && subject[j - 1] == wanted;
    reached[0] = false;
  }
  return reached[characters] || (dotless && reached[subject_length]);
}
