// SPDX-License-Identifier: MIT
// Standard output as the output unit writes it, on the fake system, whose
// buffer holds 128 bytes.
#include "output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_platform.h"
#include "listing_heading.h"

namespace {

TEST(Output, EndsLinesAsTheSystemDoesAndWritesWhenFullOrWatched) {
  fake_system system;
  system.files = {{"a", "abc"}, {"b", "abc"}, {"c", "abc"}};
  // Lines of 53 and 57 bytes, then three of 57.
  const std::string listing = heading + "a             " + abc_row + "b             " + abc_row +
                              "c             " + abc_row;
  struct {
    const char* what;
    bool interactive;
    const char* line_end;
    std::string out;
    std::vector<std::size_t> writes;
  } const cases[] = {
      // Gathered: the heading at once, then the whole lines of a full
      // buffer, then the rest at the end.
      {"a file or pipe", false, "\n", listing, {110, 114, 57}},
      // Each line as soon as it ends.
      {"a terminal", true, "\n", listing, {53, 57, 57, 57, 57}},
      {"CR LF", false, "\r\n", with_crlf(listing), {112, 116, 58}},
  };
  for (const auto& c : cases) {
    system.interactive = c.interactive;
    system.line_end = c.line_end;
    const fake_result result = fake_run(system, {"*"});
    EXPECT_EQ(result.out, c.out) << c.what;
    EXPECT_EQ(result.writes, c.writes) << c.what;
  }
}

TEST(Output, WhatAConsoleKeepsBackGoesWithTheNextWrite) {
  // A line longer than the buffer is written in pieces, and the buffer's
  // edge at 128 cuts the name's last é in two: the console takes the bytes
  // before it, and the next write brings it whole.
  std::string name = "a";
  for (int i = 0; i < 64; ++i) name += "\xc3\xa9";
  fake_system system;
  system.files = {{name, "abc"}, {"b", "abc"}};
  system.console = true;
  const fake_result result = fake_run(system, {"*"});
  EXPECT_EQ(result.out, heading + name + "  " + abc_row + "b             " + abc_row);
  // The byte kept back is offered again: 342 bytes in all for 341.
  EXPECT_EQ(result.writes, (std::vector<std::size_t>{110, 128, 104}));
  EXPECT_EQ(result.status, 0);
}

TEST(Output, ATerminalGetsWholeLinesEvenWhenALineIsWrittenInPieces) {
  // The `Listing for` line is written in three pieces: the terminal gets
  // it once, whole.
  fake_system system;
  system.files = {{"a", "abc"}};
  system.folders = {"sub"};
  system.interactive = true;
  const fake_result result = fake_run(system, {"sub/*"});
  EXPECT_EQ(result.out, "Listing for sub/\n" + heading + "a             " + abc_row);
  EXPECT_EQ(result.writes, (std::vector<std::size_t>{17, 53, 57, 57}));
}

TEST(Output, TheFirstFailureSticks) {
  fake_system system;
  system.files = {{"a", "abc"}};
  system.stdout_fails_at = 10;
  const fake_result result = fake_run(system, {"*"});
  // One failed write, and none after it.
  EXPECT_EQ(result.writes, std::vector<std::size_t>{110});
  EXPECT_EQ(result.out, heading.substr(0, 10));
  EXPECT_EQ(result.status, 1);
}

}  // namespace

// A line that waits in the buffer while a large file is read for two
// seconds, 20 ms a block.
fake_system line_then_long_read() {
  fake_system system;
  system.files = {{"a", "abc"}, {"big", std::string(100 * 20480, 'p')}};
  system.milliseconds_per_read = 20;
  return system;
}

TEST(Output, WhereNoOneWatchesTheLinesGoOutAtLeastOnceASecond) {
  const fake_result result = fake_run(line_then_long_read(), {"*"});
  // The heading at once; a's line a second after that write, though no
  // line has ended since; big's line at the end, after 102 reads.
  ASSERT_EQ(result.writes, (std::vector<std::size_t>{110, 57, 57}));
  EXPECT_EQ(result.write_times, (std::vector<std::uint32_t>{0, 1000, 2040}));
}

TEST(Output, LostOutputStopsALongReadWithinASecond) {
  fake_system system = line_then_long_read();
  system.stdout_fails_at = static_cast<long long>(heading.size()) + 10;
  const fake_result result = fake_run(system, {"*"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, heading + "a         ");
  EXPECT_EQ(result.err, "zeplorn: can't write the listing: fake error 29\n");
  // a's one read, then big's up to the failed write at 1000 ms: not the
  // hundred blocks of the whole file.
  EXPECT_EQ(result.reads, 50u);
}
