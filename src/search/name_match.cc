// SPDX-License-Identifier: MIT
#include "search/name_match.h"

#include <cstring>

namespace {

unsigned char fold_case(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// A `?` may match nothing when its run of `?` ends where the pattern ends or
// at a dot: that is how the name and extension fields of the old 8.3 names
// were padded.
bool question_run_is_optional(const char* after_question) {
  while (*after_question == '?') ++after_question;
  return *after_question == '\0' || *after_question == '.';
}

}  // namespace

bool name_matches(const char* pattern, const char* name) {
  const std::size_t name_length = std::strlen(name);
  if (name_length > longest_matched_name) return false;

  // A dotless name is matched as if it ended in a dot, so that `*.*` and
  // `*.` find `Makefile`; the name matches when the pattern reaches either
  // its own end or that added dot.
  char subject[longest_matched_name + 1];
  std::memcpy(subject, name, name_length);
  const bool dotless = std::memchr(name, '.', name_length) == nullptr;
  const std::size_t subject_length = name_length + (dotless ? 1 : 0);
  if (dotless) subject[name_length] = '.';

  // reached[j]: the pattern read so far can match the first j characters of
  // the subject. One pass over the pattern, each character updating the row
  // in place, so the cost is the product of the lengths and never grows
  // with how the stars are placed.
  bool reached[longest_matched_name + 2] = {true};
  bool optional_question = false;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (*p == '*') {
      for (std::size_t j = 1; j <= subject_length; ++j) reached[j] = reached[j] || reached[j - 1];
      continue;
    }
    if (*p == '?') {
      if (p == pattern || p[-1] != '?') optional_question = question_run_is_optional(p);
      for (std::size_t j = subject_length; j > 0; --j)
        reached[j] = reached[j - 1] || (optional_question && reached[j]);
      reached[0] = optional_question && reached[0];
      continue;
    }
    const unsigned char wanted = fold_case(static_cast<unsigned char>(*p));
    for (std::size_t j = subject_length; j > 0; --j)
      reached[j] =
          reached[j - 1] && fold_case(static_cast<unsigned char>(subject[j - 1])) == wanted;
    reached[0] = false;
  }
  return reached[name_length] || (dotless && reached[subject_length]);
}
