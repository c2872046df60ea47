// SPDX-License-Identifier: MIT
// Standard output as the output unit writes it, on the fake system, whose
// buffer holds 64 bytes.
#include "output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_platform.h"
#include "listing_heading.h"

namespace {

TEST(Output, EndsLinesAsTheSystemDoesAndWritesWhenFullOrWatched) {
  fake_system system;
  system.files = {{"a", "abc"}};
  const std::string listing = heading + "a             " + abc_row;  // lines of 53, 57 and 57
  struct {
    const char* what;
    bool interactive;
    const char* line_end;
    std::string out;
    std::vector<std::size_t> writes;
  } const cases[] = {
      // Gathered: full buffers, then the rest at the end.
      {"a file or pipe", false, "\n", listing, {64, 64, 39}},
      // Each line as soon as it ends.
      {"a terminal", true, "\n", listing, {53, 57, 57}},
      {"CR LF", false, "\r\n", with_crlf(listing), {64, 64, 42}},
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
  // The name starts at byte 110, so that the buffer's edge at 128 cuts
  // its last é in two: the console takes the bytes before it, and the
  // next write brings it whole.
  const std::string name =
      "a\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";
  fake_system system;
  system.files = {{name, "abc"}, {"b", "abc"}};
  system.console = true;
  const fake_result result = fake_run(system, {"*"});
  EXPECT_EQ(result.out, heading + name + "    " + abc_row + "b             " + abc_row);
  // The byte kept back is offered again: 234 bytes in all for 233.
  EXPECT_EQ(result.writes, (std::vector<std::size_t>{64, 64, 64, 42}));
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
  EXPECT_EQ(result.writes, std::vector<std::size_t>{64});
  EXPECT_EQ(result.out, heading.substr(0, 10));
  EXPECT_EQ(result.status, 1);
}

}  // namespace
