// SPDX-License-Identifier: MIT
// The progress line's rules on the fake system, whose clock moves only at
// each open and read, by as much as a case says: when it shows, how often,
// what it says and how it goes away.
#include "progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "listing_heading.h"

namespace {

constexpr std::size_t block = 20480;  // what the listing reads at a time

fake_file file(const std::string& name, std::size_t blocks) {
  return {name, std::string(blocks * block, 'p')};
}

// A listing that reads `blocks` blocks of one file, one every
// `milliseconds`, on a watched terminal `columns` wide that standard
// output goes to as well.
fake_system slow_read(std::size_t blocks, std::uint32_t milliseconds, std::size_t columns = 80) {
  fake_system system;
  system.files = {file("big.bin", blocks)};
  system.interactive = true;
  system.stderr_watched = true;
  system.columns = columns;
  system.milliseconds_per_read = milliseconds;
  return system;
}

// Each text the line was drawn with, in turn: standard error cut at its
// carriage returns, the blank runs that erase it left out.
std::vector<std::string> drawings(const std::string& err) {
  std::vector<std::string> drawn;
  std::size_t start = 0;
  for (std::size_t end; (end = err.find('\r', start)) != std::string::npos; start = end + 1) {
    const std::string text = err.substr(start, end - start);
    if (text.find_first_not_of(' ') != std::string::npos) drawn.push_back(text);
  }
  if (start < err.size()) drawn.push_back(err.substr(start));
  return drawn;
}

// What a terminal shows after `bytes`: lines of text, a carriage return
// going back to the line's start, each byte one column, trailing blanks
// dropped.
std::vector<std::string> screen(const std::string& bytes) {
  std::vector<std::string> lines(1);
  std::size_t column = 0;
  for (const char c : bytes) {
    if (c == '\n') {
      lines.emplace_back();
      column = 0;
    } else if (c == '\r') {
      column = 0;
    } else {
      std::string& line = lines.back();
      if (line.size() <= column) line.resize(column + 1, ' ');
      line[column++] = c;
    }
  }
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

TEST(Progress, ShowsOnlyWhereWatchedAndOnlyAfterASecond) {
  struct {
    const char* what;
    fake_system system;
    bool drawn;
  } cases[] = {
      {"nine reads of 100 ms end before a second", slow_read(8, 100), false},
      {"eleven reads of 100 ms pass it", slow_read(10, 100), true},
      {"a terminal nobody watches", slow_read(100, 100), false},
      {"a job in the background", slow_read(100, 100), false},
  };
  cases[2].system.stderr_watched = false;
  cases[3].system.background = true;
  for (const auto& c : cases) {
    const fake_result result = fake_run(c.system, {"*"});
    EXPECT_EQ(!result.err.empty(), c.drawn) << c.what << ": " << result.err;
    EXPECT_EQ(result.status, 0) << c.what;
  }
}

TEST(Progress, RedrawsAFewTimesASecondAndOnlyWhenTheTextChanges) {
  // Two seconds of reads every 10 ms: after the first second, a line at
  // most every quarter second.
  const fake_result result = fake_run(slow_read(200, 10), {"*"});
  const std::vector<std::string> drawn = drawings(result.err);
  EXPECT_GE(drawn.size(), 3u);
  EXPECT_LE(drawn.size(), 5u);
  for (std::size_t i = 1; i < drawn.size(); ++i) EXPECT_NE(drawn[i], drawn[i - 1]);
}

TEST(Progress, DrawsTheSameTextAgainOnceItWasTakenAway) {
  // 62.5 MiB, a block every 10 ms: the text drawn at 6.75 s is the same at
  // 7 s, and is not written twice; but a Ctrl-Z between took it away.
  fake_system system = slow_read(3200, 10);
  const std::string text = "big.bin  21%  13 MiB  2.0 MiB/s";
  std::vector<std::string> drawn = drawings(fake_run(system, {"*"}).err);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), text), 1);
  system.stop_at = 6751;
  drawn = drawings(fake_run(system, {"*"}).err);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), text), 2);
}

TEST(Progress, SaysWhichFileHowFarAndHowFast) {
  const fake_result result = fake_run(slow_read(100, 20), {"*"});
  const std::vector<std::string> drawn = drawings(result.err);
  ASSERT_FALSE(drawn.empty());
  // After 51 reads of 20 KiB, 20 ms apart: half the file, at 1000 KiB a second.
  EXPECT_EQ(drawn.front(), "big.bin  50%  1.0 MiB  1.0 MiB/s");
  // The erase covers the line and the ^C a terminal may have echoed after it.
  EXPECT_NE(result.err.find("MiB/s\r" + std::string(32 + 2, ' ') + "\r"), std::string::npos);
}

TEST(Progress, ShowsSizesInShortUnitsRoundedAtTheirEdges) {
  // One file read in `reads` reads, the last at the first draw's second:
  // the line shows all of it, at as many bytes a second.
  struct {
    std::size_t size;
    std::uint32_t reads;
    const char* shown;
  } const cases[] = {
      {999, 1, "999 B"},        {1000, 1, "1.0 KiB"}, {1023, 1, "1.0 KiB"},
      {1075, 1, "1.0 KiB"},     {1076, 1, "1.1 KiB"}, {10188, 1, "9.9 KiB"},
      {10189, 1, "10 KiB"},     {1280, 1, "1.3 KiB"}, {1023999, 50, "1000 KiB"},
      {1024000, 50, "1.0 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    fake_system system = slow_read(0, 1000 / c.reads);
    system.files = {{"f", std::string(c.size, 'p')}};
    const std::vector<std::string> drawn = drawings(fake_run(system, {"*"}).err);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), std::string("f  100%  ") + c.shown + "  " + c.shown + "/s");
  }
}

TEST(Progress, CountsEachFileFromItsStartAndLargeFilesWhole) {
  // Two files of 2,000 KiB read 20 ms a block: the first drawing of the
  // second one, its own bytes and share.
  fake_system system = slow_read(0, 20);
  system.files = {file("a.bin", 100), file("b.bin", 100)};
  std::vector<std::string> drawn = drawings(fake_run(system, {"*"}).err);
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "b.bin  1%  20 KiB  990 KiB/s"), drawn.end())
      << ::testing::PrintToString(drawn);
  // 62.5 MiB read a block a millisecond: its share past 16 MiB, and the
  // rate past 4 MB a second, in 32-bit arithmetic.
  system = slow_read(3200, 1);
  drawn = drawings(fake_run(system, {"*"}).err);
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "big.bin  70%  43 MiB  19 MiB/s"), drawn.end())
      << ::testing::PrintToString(drawn);
}

TEST(Progress, ANarrowTerminalDropsWholeFieldsTheLeastUsefulFirst) {
  struct {
    std::size_t columns;
    bool listing_elsewhere;
    const char* first;  // the first drawing
  } const cases[] = {
      {80, false, "big.bin  50%  1.0 MiB  1.0 MiB/s"},
      // The line leaves three columns free: the last, and two for an echoed ^C.
      {35, false, "big.bin  50%  1.0 MiB  1.0 MiB/s"},
      {34, false, "big.bin  50%  1.0 MiB"},
      {24, false, "big.bin  50%  1.0 MiB"},
      {23, false, "big.bin  50%"},
      {15, false, "big.bin  50%"},
      {14, false, "big.bin"},
      {8, false, "big.b"},
      {80, true, "0 listed  big.bin  50%  1.0 MiB  1.0 MiB/s"},
      {44, true, "0 listed  big.bin  50%  1.0 MiB"},
      {33, true, "big.bin  50%  1.0 MiB"},
  };
  for (const auto& c : cases) {
    fake_system system = slow_read(100, 20, c.columns);
    system.interactive = !c.listing_elsewhere;
    const std::vector<std::string> drawn = drawings(fake_run(system, {"*"}).err);
    ASSERT_FALSE(drawn.empty()) << c.columns;
    EXPECT_EQ(drawn.front(), c.first) << c.columns;
  }
}

TEST(Progress, ANarrowedTerminalKeepsNothingOfTheWiderLine) {
  // 100 columns, then 20 from 1.6 s on, while the line shows.
  fake_system system = slow_read(200, 10, 100);
  system.interactive = false;
  system.resizes = {{1600, 20}};
  const std::string err = fake_run(system, {"*"}).err;
  const std::size_t narrowed = err.find("\r", err.find("0 listed  big.bin  75%"));
  ASSERT_NE(narrowed, std::string::npos) << err;
  // From then on, no run of text between carriage returns passes the
  // twentieth column, so none wraps onto the next row.
  std::size_t start = narrowed + 1;
  for (std::size_t end; (end = err.find('\r', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 20u) << err.substr(start, end - start);
  // The narrowed terminal cut the wide line at its twentieth column, and
  // the rest went with it: what is left of the row is blank.
  std::vector<std::string> shown = screen(err);
  for (std::string& row : shown) {
    row.resize(std::min<std::size_t>(row.size(), 20));
    row.erase(row.find_last_not_of(' ') + 1);
  }
  EXPECT_EQ(shown, std::vector<std::string>{""});
}

// The line's last erase, where the terminal changed after its last
// drawing: on a narrower one it covers no more than the terminal's width,
// which would wrap onto the next row; a job that has left the foreground
// without a stop writes none, its line no longer its own to take away.
TEST(Progress, TheLastEraseFitsTheTerminalAsItIsThen) {
  // Drawn at 1.0, 1.25, 1.5 and 1.75 s, 100 columns wide; the reading
  // ends at 1.95 s.
  fake_system system = slow_read(195, 10, 100);
  system.interactive = false;
  system.resizes = {{1800, 20}};
  const std::string err = fake_run(system, {"*"}).err;
  const std::size_t erase = err.rfind('\r', err.size() - 2);
  ASSERT_NE(erase, std::string::npos) << err;
  std::string fitting(22, ' ');
  fitting.front() = fitting.back() = '\r';
  EXPECT_EQ(err.substr(erase), fitting);

  system.resizes.clear();
  system.background_from = 1800;
  const std::string left = fake_run(system, {"*"}).err;
  ASSERT_FALSE(drawings(left).empty());
  EXPECT_NE(left.back(), '\r') << "the line was erased from the background: " << left;
}

// The listing going to a file, the line is taken away only to be drawn
// again: never before a write of the file's lines, which it does not share
// the terminal with.
TEST(Progress, TheLineStaysWhileTheListingGoesToAFile) {
  fake_system system = slow_read(0, 0);
  system.interactive = false;
  system.milliseconds_per_open = 150;
  system.files.clear();
  for (int i = 100; i < 140; ++i) {
    std::string name = "f";
    name += std::to_string(i);
    system.files.push_back(file(name, 1));
  }
  const fake_result result = fake_run(system, {"*"});
  ASSERT_GE(drawings(result.err).size(), 3u);
  EXPECT_GE(result.writes.size(), 3u);
  // An erase is followed by the line drawn again, or ends the run.
  EXPECT_EQ(result.err.find("\r\r"), std::string::npos);
}

TEST(Progress, LeavesNoTrace) {
  // The listing's own lines on the same terminal, and the end.
  fake_system system = slow_read(100, 20);
  system.interactive = true;
  system.files = {file("a.txt", 0), file("big.bin", 100), file("c.txt", 1), file("d.bin", 100)};
  const fake_result result = fake_run(system, {"*"});
  fake_system unwatched = system;
  unwatched.stderr_watched = false;
  const fake_result plain = fake_run(unwatched, {"*"});
  ASSERT_FALSE(drawings(result.err).empty());
  EXPECT_EQ(result.out, plain.out);
  EXPECT_EQ(result.status, plain.status);
  EXPECT_EQ(screen(result.terminal), screen(plain.out));

  // The listing elsewhere: the terminal is as blank at the end as before.
  system.interactive = false;
  const fake_result elsewhere = fake_run(system, {"*"});
  ASSERT_FALSE(drawings(elsewhere.err).empty());
  EXPECT_EQ(screen(elsewhere.err), std::vector<std::string>{""});
}

TEST(Progress, ShowsTheCheckAsTheListingAndLeavesNoTrace) {
  fake_system system = slow_read(100, 20);
  system.files = {file("a.txt", 1), file("big.bin", 100), file("c.bin", 100)};
  fake_system quiet = system;
  quiet.stderr_watched = false;
  const std::string listing = fake_run(quiet, {"*"}).out;
  for (fake_system* run : {&system, &quiet}) {
    run->files[2].contents[5] = 'q';
    run->files.push_back({"list.txt", listing});
  }
  const fake_result watched = fake_check(system, {"list.txt"});
  const fake_result plain = fake_check(quiet, {"list.txt"});
  ASSERT_FALSE(drawings(watched.err).empty());
  EXPECT_NE(drawings(watched.err).front().find("big.bin"), std::string::npos);
  EXPECT_EQ(watched.out, plain.out);
  EXPECT_EQ(watched.status, 1);
  EXPECT_EQ(screen(watched.terminal), screen(plain.out));
}

TEST(Progress, FitsTheTerminalAndPrintsNamesAsTheListingDoes) {
  // A name that would drive the terminal, far too long for it.
  fake_system system = slow_read(100, 20, 40);
  system.files[0].name = "\x1b[2J\xe2\x80\xae" + std::string(100, 'n') + ".bin";
  const fake_result result = fake_run(system, {"*"});
  const std::vector<std::string> drawn = drawings(result.err);
  ASSERT_FALSE(drawn.empty());
  for (const std::string& text : drawn) {
    EXPECT_LE(text.size(), 39u) << text;
    EXPECT_EQ(text.substr(0, 5), "?[2J?") << text;
    EXPECT_NE(text.find("%  "), std::string::npos) << text;
  }
  // Too narrow for the name: the figures alone, cut to fit.
  const fake_result narrow = fake_run(slow_read(100, 20, 12), {"*"});
  for (const std::string& text : drawings(narrow.err)) EXPECT_LE(text.size(), 11u) << text;
}

TEST(Progress, CountsTheFilesListedWhenTheListingGoesElsewhere) {
  fake_system system = slow_read(100, 20);
  system.files = {file("a", 0), file("b", 0), file("c.bin", 100)};
  for (const bool interactive : {false, true}) {
    system.interactive = interactive;
    const std::vector<std::string> drawn = drawings(fake_run(system, {"*"}).err);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front().starts_with("2 listed  c.bin  "), !interactive) << drawn.front();
  }
}

}  // namespace
