#include "listing.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitPattern, FindsTheDriveAndDirectoryPrefixes) {
  // One row a case, which the formatter would pack into columns.
  // clang-format off
  struct {
    const char* pattern;
    std::size_t drive_length, prefix_length;
  } const cases[] = {
      {"", 0, 0},
      {"A", 0, 0},
      {"*.TXT", 0, 0},
      {"A:", 2, 2},
      {"A:*.*", 2, 2},
      {"C:\\SRC\\*.C", 2, 7},
      {"\\*.*", 0, 1},
      {"/", 0, 1},
      {"sub/", 0, 4},
      {"a/b\\c/d.*", 0, 6},
      {"C:x/y:z", 2, 4},  // only the second character marks a drive
      {":x", 0, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    const pattern_split split = split_pattern(c.pattern);
    EXPECT_EQ(split.drive_length, c.drive_length) << c.pattern;
    EXPECT_EQ(split.prefix_length, c.prefix_length) << c.pattern;
  }
}

}  // namespace
