// SPDX-License-Identifier: MIT
// The built program with hostile names and patterns: nothing hangs, and
// every name lists as its own file and prints safely.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "listing_fixture.h"

namespace {

TEST(HostilePatterns, ManyStarsAgainstLongNamesFinishAndMatchRightly) {
  temp_folder folder;
  for (std::size_t length = 200; length <= 255; ++length)
    write_file(folder / std::string(length, 'a'), "abc");
  const std::string match = std::string(254, 'a') + "b";
  write_file(folder / match, "abc");
  const program_result result = zeplorn({"*a*a*a*a*a*a*a*a*a*a*b"}, folder.path());
  EXPECT_EQ(result.out, heading + match + "  " + abc_row);
  EXPECT_EQ(result.status, 0);
}

TEST(HostileNames, NamesThatLookLikePathsAreTheirOwnFiles) {
  // Links to a device and to a FIFO are never opened; a name that looks
  // like a drive or begins with a backslash is a plain name.
  temp_folder folder;
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/null", (folder / "devlink").c_str()), 0);
  ASSERT_EQ(symlink("fifo", (folder / "fifolink").c_str()), 0);
  write_file(folder / "C:abc", "abc");
  write_file(folder / "\\abc", "abc");
  EXPECT_EQ(zeplorn({"*"}, folder.path()).out,
            heading + "C:abc         " + abc_row + "\\abc          " + abc_row);
}

TEST(HostileNames, EveryNameListsAndPrintsSafely) {
  temp_folder folder;
  struct {
    std::string name;
    std::string printed;  // with its padding and the gap after it
  } const cases[] = {
      {"-rf", "-rf           "},  // not an option: there are none
      {"\x1b]0;owned\x07", "?]0;owned?    "},
      {"\xff\xfe invalid", "?? invalid    "},  // not UTF-8: a '?' a byte
      {"new\nline", "new?line      "},
      {"tab\there", "tab?here      "},
      {"two  spaces", "two  spaces   "},
      {std::string(255, 'z'), std::string(255, 'z') + "  "},
  };
  std::string expected = heading;
  std::vector<std::pair<std::string, std::string>> sorted;
  for (const auto& c : cases) {
    write_file(folder / c.name, "abc");
    sorted.emplace_back(c.name, c.printed);
  }
  std::sort(sorted.begin(), sorted.end());
  for (const auto& [name, printed] : sorted) expected += printed + abc_row;
  const program_result result = zeplorn({"*"}, folder.path());
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(zeplorn({"-r*"}, folder.path()).out, heading + "-rf           " + abc_row);
}

}  // namespace
