// SPDX-License-Identifier: MIT
#include "search/name_match.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(NameMatches, FollowsTheWildcardRules) {
  struct {
    const char* pattern;
    const char* name;
    bool matches;
  } const cases[] = {
      {"ABC.TXT", "ABC.TXT", true},
      {"abc.txt", "ABC.TXT", true},  // letters ignore case
      {"ABC.TXT", "abc.txt", true},
      {"ABC.TXT", "ABD.TXT", false},
      {"z.txt", "Z.TXT", true},  // the far ends of the letters fold too
      {"A.TXT", "a.txt", true},
      {"@[`{", "@[`{", true},  // the bytes beside them do not
      {"@", "`", false},
      {"[", "{", false},
      {"\xe9.txt", "\xc9.txt", false},  // bytes outside UTF-8 do not fold
      {"[a].txt", "[a].txt", true},     // brackets are ordinary
      {"[a].txt", "a.txt", false},
      {"*", "anything.at.all", true},
      {"*.*", "ABC.TXT", true},
      {"*.*", "Makefile", true},
      {"*", "Makefile", true},
      {"*.", "Makefile", true},
      {"*.", "a.txt", false},
      {"*.*", ".profile", true},
      {"*.TXT", "a.b.txt", true},  // a star spans dots
      {"*.TXT", "a.txt.bak", false},
      {"*X*Y", "aXbXcY", true},
      {"A??.TXT", "A.TXT", true},  // a run of ? before a dot may match less
      {"A??.TXT", "AB.TXT", true},
      {"A??.TXT", "ABC.TXT", true},
      {"A??.TXT", "ABCD.TXT", false},
      {"A??", "A", true},  // ... and at the end
      {"A??", "ABC", true},
      {"A??", "ABCD", false},
      {"?B", "B", false},  // elsewhere ? matches exactly one character
      {"?B", "AB", true},
      {"A?C", "AC", false},
      {"A?C", "A.C", true},
      {"", "a", false},
      {"a", "", false},
      {"??.txt", ".txt", true},  // a leading run of ? may match nothing
      {"??x", "x", false},
      {"?.txt", "\xc3\xa9.txt", true},  // ? is one character, not one byte
      {"??.txt", "\xc3\xa9t.txt", true},
      {"?.txt", "\xe6\xbc\xa2.txt", true},
      {"?.txt", "\xe6\xbc\xa2\xe5\xad\x97.txt", false},
      {"?.bin", "\xf0\x9f\x98\x80.bin", true},
      {"a?b",
       "a\xff"
       "b",
       true},  // a stray byte is a character of its own
      {"a?b",
       "a\xff\xfe"
       "b",
       false},
      {"a?", "a\xc3", true},  // so is a cut-off sequence
      // A stray byte is not the code point of its number, either way.
      {"\xc2\x80", "\x80", false},
      {"\x80", "\xc2\x80", false},
      {"\x80", "\x80", true},
      {"\xc3\xa9", "\xe9", false},
      {"x???y", "x\xed\xa0\x80y", true},  // and each byte of a surrogate
      {"x?y", "x\xed\xa0\x80y", false},
      {"\xc3\xa9*", "\xc3\x89.TXT", true},  // every script folds case
      {"\xce\xa3\xce\x9f\xce\xa6\xce\x99\xce\x91.txt",
       "\xcf\x83\xce\xbf\xcf\x86\xce\xb9\xce\xb1.TXT", true},
      {"\xcf\x82", "\xce\xa3", true},  // final sigma
      {"\xd0\xbf\xd1\x80\xd0\xb8*", "\xd0\x9f\xd0\xa0\xd0\x98\xd0\x92\xd0\x95\xd0\xa2", true},
      {"\xd0\xbf", "\xd1\x80", false},
      {"k", "\xe2\x84\xaa", true},                 // KELVIN SIGN
      {"A??.TXT", "A\xc3\xa9\xc3\xa9.txt", true},  // the optional run counts characters
      {"A??.TXT", "A\xc3\xa9\xc3\xa9\xc3\xa9.txt", false},
      {"A??", "A\xe6\xbc\xa2\xe5\xad\x97", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(name_matches(c.pattern, c.name), c.matches)
        << "pattern '" << c.pattern << "' name '" << c.name << "'";
}

TEST(NameMatches, FoldsCaseByTheUnicodeTable) {
  struct {
    std::uint32_t point, folded;
  } const cases[] = {
      {'A', 'a'},         {'Z', 'z'},         {'a', 'a'},         {'@', '@'},
      {0x00C0, 0x00E0},   {0x00D7, 0x00D7},   {0x00DE, 0x00FE},   {0x0100, 0x0101},
      {0x0101, 0x0101},   {0x012E, 0x012F},   {0x0130, 0x0130},   {0x1E9E, 0x00DF},
      {0x03A3, 0x03C3},   {0x03C2, 0x03C3},   {0x0410, 0x0430},   {0x042F, 0x044F},
      {0x10400, 0x10428}, {0x1E921, 0x1E943}, {0x1E922, 0x1E922}, {0x10FFFF, 0x10FFFF},
  };
  for (const auto& c : cases)
    EXPECT_EQ(folded_case(c.point), c.folded) << std::hex << "U+" << c.point;
}

TEST(NameMatches, ManyStarsAgainstALongNameDoNotBacktrack) {
  // A backtracking matcher tries every way of placing the stars: beyond
  // reach here. This one reads the pattern once.
  std::string stars;
  for (int i = 0; i < 120; ++i) stars += "*a";
  const std::string name(longest_matched_name, 'a');
  EXPECT_FALSE(name_matches((stars + "*b").c_str(), name.c_str()));
  EXPECT_TRUE(name_matches(stars.c_str(), name.c_str()));
  EXPECT_TRUE(name_matches((stars + "*").c_str(), (name.substr(1) + "b").c_str()));
}

TEST(NameMatches, HandlesTheLongestNamesAndRefusesLonger) {
  const std::string longest(longest_matched_name, 'a');
  EXPECT_TRUE(name_matches("*", longest.c_str()));
  EXPECT_TRUE(name_matches("*.", longest.c_str()));
  EXPECT_FALSE(name_matches("*", (longest + "a").c_str()));
  // The longest names of two-byte characters and of stray bytes.
  std::string accented;
  while (accented.size() + 2 <= longest_matched_name) accented += "\xc3\xa9";
  const std::string questions(accented.size() / 2, '?');
  EXPECT_TRUE(name_matches(questions.c_str(), accented.c_str()));
  EXPECT_FALSE(name_matches(("x" + questions).c_str(), accented.c_str()));
  EXPECT_TRUE(name_matches("*\xc3\x89", accented.c_str()));
  const std::string stray(longest_matched_name, '\xff');
  EXPECT_TRUE(name_matches(std::string(longest_matched_name, '?').c_str(), stray.c_str()));
}

TEST(NameMatches, ARunOfQuestionMarksStartsAtThePatternsFirstByte) {
  // The pattern is read from inside a longer string whose byte before it
  // is a `?` too: the run that may match nothing starts at the pattern's
  // first byte, whatever lies before it.
  const std::string text = "???.txt";
  const char* pattern = text.c_str() + 1;
  EXPECT_TRUE(name_matches(pattern, "a.txt"));
  EXPECT_TRUE(name_matches(pattern, "ab.txt"));
  EXPECT_FALSE(name_matches(pattern, "abc.txt"));
}

}  // namespace
