// SPDX-License-Identifier: MIT
#include "check/listing_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "line_format.h"

namespace {

// Hand-written lines and packed figures are run through read_line, printed_stamp and judge. The
// first test checks the kind and the text found in each line but not the figures. The second
// covers those by printing figures with format_file_line and reading the line back. The last needs
// no text: it compares pairs of figures directly. Rows share no state, so a new one can go
// anywhere in its table.
TEST(ListingLine, ReadsEachKindOfLine) {
  // read_line is given lines without their end, and is_line expects one byte fewer than the
  // constant holds, so the final newline is dropped from both.
  const std::string heading(line_heading, std::strlen(line_heading) - 1),
      rule(line_rule, std::strlen(line_rule) - 1);
  // read_line tries a file line before the prefixes, so "Listing for x" with figures after it is a
  // file's name. The largest length fills 20 digits; one more, 18446744073709551616, wraps the sum
  // to 0 at its leading digit and makes the line foreign.
  struct {
    std::string line;
    line_kind kind;
    std::string text;
  } const cases[] = {
      {"", line_kind::blank, ""},
      {"   ", line_kind::blank, ""},
      {heading, line_kind::heading, ""},
      {rule, line_kind::rule, ""},
      {heading + " ", line_kind::foreign, ""},
      {"Listing for C:\\SRC\\", line_kind::folder, "C:\\SRC\\"},
      {"Listing for ", line_kind::foreign, ""},
      {"Can't list folder top/sub/", line_kind::no_folder, "top/sub/"},
      {"Can't open a b", line_kind::no_figures, "a b"},
      {"Can't read x", line_kind::no_figures, "x"},
      {"ABC.TXT                3  03-15-91  14:05.30  0x352441C2", line_kind::file, "ABC.TXT"},
      // The name's trailing blank is lost in its padding.
      {"a b                    3  03-15-91  14:05.30  0x352441C2", line_kind::file, "a b"},
      {"a name longer than twelve           3  03-15-91  14:05.30  0x352441C2", line_kind::file,
       "a name longer than twelve"},
      {"sparse.img    12345678901  12-31-07  23:59.58  0xFFFFFFFF", line_kind::file, "sparse.img"},
      {"max           18446744073709551615  01-01-80  00:00.00  0x00000000", line_kind::file,
       "max"},
      {"Listing for x           3  03-15-91  14:05.30  0x352441C2", line_kind::file,
       "Listing for x"},
      // Not as the listing prints its figures.
      {"over          18446744073709551616  01-01-80  00:00.00  0x00000000", line_kind::foreign,
       ""},
      {"ABC.TXT               3  03-15-91  14:05.30  0x352441C2", line_kind::foreign, ""},
      {"ABC.TXT                3   03-15-91  14:05.30  0x352441C2", line_kind::foreign, ""},
      {"ABC.TXT                3  03-15-91  14:05.31  0x352441C2", line_kind::foreign, ""},
      {"ABC.TXT                3  16-15-91  14:05.30  0x352441C2", line_kind::foreign, ""},
      {"ABC.TXT                3  03-15-91  14:05.30  0x352441G2", line_kind::foreign, ""},
      {"ABC.TXT                3  03-15-91  14:05.30  0x352441C", line_kind::foreign, ""},
      {"ABC.TXT               -3  03-15-91  14:05.30  0x352441C2", line_kind::foreign, ""},
      {"ABC.TXT   3  03-15-91  14:05.30  0x352441C2", line_kind::foreign, ""},
      {"total 3", line_kind::foreign, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The text found points into the row's own string, which outlives the checks below.
    const listing_line read = read_line(c.line.data(), c.line.size());
    EXPECT_EQ(read.kind, c.kind);
    // An empty text in a row means that only the kind is checked.
    if (!c.text.empty()) {
      EXPECT_EQ(std::string(read.text, read.length), c.text);
    }
  }
}

TEST(ListingLine, ReadsBackTheFiguresALinePrints) {
  // The last row sits on the limits read_stamp accepts: hour 31, minute 63 and second 62, with
  // month and day 0.
  const file_figures cases[] = {
      {3, 0x166F, 0x70AF, 0x352441C2},
      {0, 0x0021, 0x0000, 0},                            // 01-01-80 00:00.00
      {12345678901234ull, 0xFF9F, 0xBF7D, 0xFFFFFFFFu},  // 12-31-07 (2107) 23:59.58
      {~0ull, 0x0000, 0xFFFF, 1},                        // fields past any real date
  };
  for (const file_figures& figures : cases) {
    char line[line_size];
    const std::size_t length = format_file_line(line, "name", figures) - 1;
    const listing_line read = read_line(line, length);
    // Stops the test here on a failure, as the figures of a line that is no file line may be only
    // partly filled.
    ASSERT_EQ(read.kind, line_kind::file) << std::string(line, length);
    // The century is lost in print, so the date can't be compared with the original: year field
    // 127 (2107) prints as 07 and reads back as 27 (2007), which turns 0xFF9F into 0x379F.
    const file_figures printed = printed_stamp(figures);
    EXPECT_EQ(read.figures.length, figures.length);
    EXPECT_EQ(read.figures.checksum, figures.checksum);
    EXPECT_EQ(read.figures.date, printed.date);
    EXPECT_EQ(read.figures.time, printed.time);
  }
}

TEST(ListingLine, JudgesByContentsThenByDate) {
  const file_figures listed{3, 0x166F, 0x70AF, 0x352441C2};  // 03-15-91 14:05.30
  // Takes the checksum before the date, unlike file_figures, so that the contents come first in
  // each row.
  auto with = [&](std::uint64_t length, std::uint32_t checksum, std::uint16_t date,
                  std::uint16_t time) {
    return file_figures{length, date, time, checksum};
  };
  // An hour is 0x0800 in the time word: 0x70AF becomes 0x78AF, 60 minutes on. 0x78B0 also moves
  // the seconds field from 15 to 16, which must match before minutes are compared.
  struct {
    const char* what;
    file_figures now;
    verdict said;
  } const cases[] = {
      {"as listed", listed, verdict::ok},
      {"a new date", with(3, 0x352441C2, 0x3D8E, 0x1234), verdict::ok},
      {"other contents, the same date", with(3, 1, 0x166F, 0x70AF), verdict::damaged},
      {"longer, the same date", with(4, 0x352441C2, 0x166F, 0x70AF), verdict::damaged},
      {"an hour later", with(3, 1, 0x166F, 0x78AF), verdict::damaged},
      {"an hour earlier", with(3, 1, 0x166F, 0x68AF), verdict::damaged},
      {"two hours later", with(3, 1, 0x166F, 0x80AF), verdict::changed},
      {"an hour and two seconds later", with(3, 1, 0x166F, 0x78B0), verdict::changed},
      {"a day later", with(3, 1, 0x1670, 0x70AF), verdict::changed},
      // 23:30 on the last of February, and 00:30 on the 1st of March.
      {"an hour later across a day's end", with(3, 1, 0x1661, 0x03C0), verdict::changed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(judge(listed, c.now), c.said);
  }
  // Crossing a month's end needs a listed time close to it. The day count rises by 1, so 00:30 is
  // 1440 + 30 - 1410 = 60 minutes later, and 01:30 is 120.
  const file_figures late{3, 0x165C, 0xBBC0, 1};                         // 02-28-91 23:30.00
  EXPECT_EQ(judge(late, with(3, 2, 0x1661, 0x03C0)), verdict::damaged);  // 03-01-91 00:30.00
  EXPECT_EQ(judge(late, with(3, 2, 0x1661, 0x0BC0)), verdict::changed);  // 01:30
}

}  // namespace
