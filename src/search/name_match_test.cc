// SPDX-License-Identifier: MIT
#include "search/name_match.h"

#include <gtest/gtest.h>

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
      {"\xe9.txt", "\xc9.txt", false},  // only ASCII letters fold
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
  };
  for (const auto& c : cases)
    EXPECT_EQ(name_matches(c.pattern, c.name), c.matches)
        << "pattern '" << c.pattern << "' name '" << c.name << "'";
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
}

}  // namespace
