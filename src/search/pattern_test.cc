// SPDX-License-Identifier: MIT
#include "search/pattern.h"

#include <gtest/gtest.h>

namespace {

// Runs tables of patterns through the splitter and the queries built on it, naming the pattern
// when a row fails. Offsets count bytes of the unescaped string: `C:\SRC\*.C` has its last
// separator at byte 6, so its directory prefix ends at 7. The tree test feeds each split on to
// both `**` queries.
TEST(Pattern, SplitsIntoDriveDirectoryAndLastComponent) {
  struct {
    const char* pattern;
    std::size_t drive_length, prefix_length;
  } const cases[] = {
      {"", 0, 0},
      {"A", 0, 0},
      {"*.*", 0, 0},
      {"\\*.*", 0, 1},
      {"C:\\SRC\\*.C", 2, 7},
      {"C:x/y:z", 2, 4},
      {":x", 0, 0},
      {"C:", 2, 2},
      {"C:*.c", 2, 2},
      {"C:\\", 2, 3},
      {"C:sub\\*.c", 2, 6},
      {"sub/", 0, 4},
      {"a/b\\c/x?.txt", 0, 6},
      {"/", 0, 1},
      {"//server/share/*", 0, 15},
      // A colon past the second byte names no drive.
      {"ab:c", 0, 0},
      {"x/C:y", 0, 2},
      // One byte then a colon does, whatever the byte.
      {"1:", 2, 2},
  };
  for (const auto& c : cases) {
    const pattern_split split = split_pattern(c.pattern);
    EXPECT_EQ(split.drive_length, c.drive_length) << c.pattern;
    EXPECT_EQ(split.prefix_length, c.prefix_length) << c.pattern;
  }
}

TEST(Pattern, TellsSeparatorsAndWildcards) {
  EXPECT_TRUE(is_separator('/'));
  EXPECT_TRUE(is_separator('\\'));
  EXPECT_FALSE(is_separator(':'));
  EXPECT_FALSE(is_separator('\0'));
  EXPECT_TRUE(has_wildcard("*"));
  EXPECT_TRUE(has_wildcard("a?"));
  EXPECT_TRUE(has_wildcard("sub/x*.c"));
  EXPECT_FALSE(has_wildcard("plain.txt"));
  EXPECT_FALSE(has_wildcard(""));
  // Brackets are ordinary characters here, so they make no wildcard.
  EXPECT_FALSE(has_wildcard("[ab]"));
}

TEST(Pattern, FindsATreeOnlyInItsLastFolder) {
  struct {
    const char* pattern;
    std::size_t tree;  // where `**` begins, or no_tree
    bool stray;        // `**` elsewhere in its folders
  } const cases[] = {
      {"**/*.c", 0, false},
      {"src/**/*.c", 4, false},
      {"C:\\SRC\\**\\*.C", 7, false},
      {"C:**\\*.C", 2, false},
      {"a/b/**/", 4, false},
      {"**b/*", no_tree, true},
      {"a/**b/*", no_tree, true},
      {"**/x/*.c", no_tree, true},
      {"a/***/*", no_tree, true},
      {"src/*.c", no_tree, false},
      // A last folder that ends in one star after others is a folder's
      // name, not a tree.
      {"photos/20*/*", no_tree, false},
      {"x*/*.c", no_tree, false},
      {"C:*\\*.C", no_tree, false},
      // In the name, ** is two stars, as before.
      {"src/**.c", no_tree, false},
  };
  for (const auto& c : cases) {
    const pattern_split split = split_pattern(c.pattern);
    EXPECT_EQ(tree_start(c.pattern, split), c.tree) << c.pattern;
    EXPECT_EQ(has_stray_tree(c.pattern, split), c.stray) << c.pattern;
  }
}

}  // namespace
