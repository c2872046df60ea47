// SPDX-License-Identifier: MIT
#include "listing_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dos_words.h"

namespace {

// Lines written through a line_sink, gathered.
std::string written;
// A line_sink is a plain function pointer and carries no state of its own, so the bytes land in
// `written`, which grows from call to call until it is cleared. The result is true whatever comes
// in, so the writers run here as they do when output succeeds.
bool gather(const char* bytes, std::size_t count) {
  written.append(bytes, count);
  return true;
}

// Clears `written` first and returns a copy, so it can be called several times in one expression,
// but it wipes whatever was gathered before.
std::string head_lines() {
  written.clear();
  write_heading(gather);
  return written;
}

// Each line is checked against its text spelled out, then, where its name and length fit their
// columns, against the dashes of the rule, so that rows and rule cannot drift apart. The packed
// time keeps seconds in steps of two, which is why 1:02:03 is expected as 01:02.02, and the year
// 2107 is expected as 07.
TEST(FileLine, MatchesTheColumnsOfTheHeading) {
  struct {
    const char* name;
    std::uint64_t length;
    std::uint16_t date, time;
    std::uint32_t checksum;
    const char* line;
  } const cases[] = {
      {"ABC.TXT", 3, dos_date_word(1991, 3, 15), dos_time_word(14, 5, 30), 0x352441C2u,
       "ABC.TXT                3  03-15-91  14:05.30  0x352441C2\n"},
      {"EMPTY", 0, dos_date_word(1980, 1, 1), dos_time_word(0, 0, 0), 0,
       "EMPTY                  0  01-01-80  00:00.00  0x00000000\n"},
      // Twelve characters fill the column exactly; longer names push the rest right.
      {"TWELVE45.TXT", 4294967295u, dos_date_word(1999, 12, 31), dos_time_word(23, 59, 58),
       0xFFFFFFFFu, "TWELVE45.TXT  4294967295  12-31-99  23:59.58  0xFFFFFFFF\n"},
      {"a rather long name.text", 1, dos_date_word(1991, 3, 15), dos_time_word(14, 5, 30), 0xABCu,
       "a rather long name.text           1  03-15-91  14:05.30  0x00000ABC\n"},
      // Years from 2000 on keep two digits.
      {"Y2K", 1, dos_date_word(2000, 2, 29), dos_time_word(1, 2, 3), 1,
       "Y2K                    1  02-29-00  01:02.02  0x00000001\n"},
      {"LATE", 1, dos_date_word(2107, 12, 31), dos_time_word(23, 59, 58), 1,
       "LATE                   1  12-31-07  23:59.58  0x00000001\n"},
      // Lengths past 32 bits print whole and widen the line.
      {"HUGE", 4294967299u, dos_date_word(2024, 6, 1), dos_time_word(12, 0, 0), 0xDEADBEEFu,
       "HUGE          4294967299  06-01-24  12:00.00  0xDEADBEEF\n"},
      {"HUGER", 12345678901234u, dos_date_word(2024, 6, 1), dos_time_word(12, 0, 0), 0xDEADBEEFu,
       "HUGER         12345678901234  06-01-24  12:00.00  0xDEADBEEF\n"},
      {"LARGEST", 18446744073709551615u, dos_date_word(2024, 6, 1), dos_time_word(12, 0, 0), 0,
       "LARGEST       18446744073709551615  06-01-24  12:00.00  0x00000000\n"},
      {"POWER", 10000000000000000000u, dos_date_word(2024, 6, 1), dos_time_word(12, 0, 0), 0,
       "POWER         10000000000000000000  06-01-24  12:00.00  0x00000000\n"},
  };
  // The rule under the heading, without its newline.
  const std::string head = head_lines();
  // The count takes off the heading's 52 characters and both newlines. Of the head's 110 bytes
  // that leaves 56: 48 dashes and four gaps of two.
  const std::string rule = head.substr(head.find('\n') + 1, head.size() - head.find('\n') - 2);
  for (const auto& c : cases) {
    char line[line_size];
    const std::size_t length =
        format_file_line(line, c.name, {c.length, c.date, c.time, c.checksum});
    // The returned length bounds the string, as the buffer is larger than the line.
    EXPECT_EQ(std::string(line, length), c.line);
    // A name and a length that fit their columns give a line as wide as
    // the rule: each gap under its blanks, each field but the name ending
    // where its dashes end.
    if (std::strlen(c.name) > name_columns || c.length > 9999999999u) continue;
    // A mismatch ends the test here, because the loop below indexes the line by the rule's
    // positions.
    ASSERT_EQ(length - 1, rule.size()) << c.name;
    for (std::size_t at = 0; at < rule.size(); ++at) {
      // A dash followed by a blank, or by the end of the rule, closes a column: positions 11, 23,
      // 33, 43 and 55. The first belongs to the name and is left out below, since a short name is
      // left-justified and leaves a blank there. The figures are right-justified and must end on
      // theirs.
      const bool field_end = rule[at] == '-' && (at + 1 == rule.size() || rule[at + 1] == ' ');
      if (rule[at] == ' ') {
        EXPECT_EQ(line[at], ' ') << c.name << " at " << at;
      } else if (field_end && at >= name_columns) {
        EXPECT_NE(line[at], ' ') << c.name << " at " << at;
      }
    }
  }
}

// Padding counts terminal columns, not bytes. The name with two accented letters takes nine bytes
// but shows in seven columns, so it gets five blanks where a count of bytes would give three. A
// wide character fills two columns, and a control character or the right-to-left override shows as
// one `?`.
TEST(FileLine, PadsNamesToTwelveColumnsAsTheyShow) {
  struct {
    const char* name;
    const char* shown;
    std::size_t columns;  // that it fills
  } const cases[] = {
      {"a\nb\x1b[2J\x7f\t\xc3\xa9", "a?b?[2J??\xc3\xa9", 10},
      {"\xc3\xa9t\xc3\xa9.txt", "\xc3\xa9t\xc3\xa9.txt", 7},
      {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt", 10},
      {"rtl\xe2\x80\xaegnp.exe", "rtl?gnp.exe", 11},
      // Exactly twelve columns of wide characters; then thirteen, the
      // last wide one across the column's edge, which pushes the line.
      {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
       "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 12},
      {"abcdefghijk\xe6\x97\xa5", "abcdefghijk\xe6\x97\xa5", 13},
      {"abcdefghijklm", "abcdefghijklm", 13},
  };
  const file_figures figures = {1, dos_date_word(1991, 3, 15), dos_time_word(14, 5, 30), 1};
  // What follows the name column, as a name of exactly its width gets it.
  char line[line_size];
  // Twelve one-byte letters fill the name column with no padding, so cutting `name_columns` bytes
  // off the line leaves what follows the name: the gaps, the figures and the newline.
  const std::string plain(name_columns, 'N');
  const std::string after_name =
      std::string(line, format_file_line(line, plain.c_str(), figures)).substr(name_columns);
  for (const auto& c : cases) {
    const std::size_t length = format_file_line(line, c.name, figures);
    // The test before the subtraction keeps the unsigned difference from wrapping: a name of
    // thirteen columns gets no padding, not a huge count.
    const std::size_t padding = c.columns < name_columns ? name_columns - c.columns : 0;
    EXPECT_EQ(std::string(line, length), c.shown + std::string(padding, ' ') + after_name)
        << c.name;
  }
}

// The last heading has no blanks after it, so the heading line is four characters shorter than the
// rule: `CRC-32` is six long in a column of ten.
TEST(HeadLines, NameEveryColumnOverItsDashes) {
  EXPECT_EQ(head_lines(),
            "Name          Length      Date      Time      CRC-32\n"
            "------------  ----------  --------  --------  ----------\n");
}

// The text is passed with its length, so a NUL inside it prints as `?` and does not cut it short:
// `a`, NUL, `b`, `/` comes out as `a?b/`. The three bytes of the right-to-left override give one
// `?`, and the stray byte 0xFF gives another.
TEST(NamedLine, PrintsTheWordsAndThePrintableName) {
  struct {
    const char* words;
    std::string text;
    const char* line;
  } const cases[] = {
      {words_not_opened, "ABC.TXT", "Can't open ABC.TXT\n"},
      {words_not_read, "x\ny\xe2\x80\xae\xff", "Can't read x?y??\n"},
      {words_folder, "C:\\SRC\\", "Listing for C:\\SRC\\\n"},
      {words_no_folder, std::string("a\0b/", 4), "Can't list folder a?b/\n"},
  };
  for (const auto& c : cases) {
    written.clear();
    EXPECT_TRUE(write_named_line(gather, c.words, c.text.data(), c.text.size()));
    EXPECT_EQ(written, c.line);
  }
}

// The foreign lines are near misses of good ones. 18446744073709551615 is the largest 64-bit
// length, and the same digits ending in 6 are refused before they overflow. One blank too few
// before the length leaves the name eleven columns, which is less than its column. `Listing for x`
// with figures after it is a file, because a file line is tried before the lines that begin with
// words.
TEST(ReadLine, ReadsEachKindOfLine) {
  // Each call gives the same text afresh, so an offset found in one copy holds in the next. The
  // rule begins one past the heading's newline.
  const std::string heading = head_lines().substr(0, head_lines().find('\n')),
                    rule = head_lines().substr(heading.size() + 1,
                                               head_lines().size() - heading.size() - 2);
  struct {
    std::string line;
    line_kind kind;
    // Empty where the case does not compare the text.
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
    // `read.text` points into `c.line` and is not a copy, so it is good only while that string
    // lives.
    const listing_line read = read_line(c.line.data(), c.line.size());
    EXPECT_EQ(read.kind, c.kind);
    if (!c.text.empty()) {
      EXPECT_EQ(std::string(read.text, read.length), c.text);
    }
  }
}

// The reader's limits are those of the packed bit fields, not of a clock or calendar. A time of
// 0xFFFF prints as 31:63.62 and a date of 0 as 00-00-80, and both must read back.
TEST(ListingLine, ReadsBackTheFiguresALinePrints) {
  const file_figures cases[] = {
      {3, 0x166F, 0x70AF, 0x352441C2},
      {0, 0x0021, 0x0000, 0},                            // 01-01-80 00:00.00
      {12345678901234ull, 0xFF9F, 0xBF7D, 0xFFFFFFFFu},  // 12-31-07 (2107) 23:59.58
      {~0ull, 0x0000, 0xFFFF, 1},                        // fields past any real date
  };
  for (const file_figures& figures : cases) {
    char line[line_size];
    // The newline is taken off the count, since read_line wants a line without its end.
    const std::size_t length = format_file_line(line, "name", figures) - 1;
    const listing_line read = read_line(line, length);
    // The figures mean something only in a file line, so any other kind ends the test and shows
    // the line.
    ASSERT_EQ(read.kind, line_kind::file) << std::string(line, length);
    // The century is lost in print, so the date is compared with what printed_stamp gives, not
    // with what went in: 0xFF9F, in 2107, prints its year as 07 and reads back as 0x379F, in 2007.
    // The time passes through unchanged.
    const file_figures printed = printed_stamp(figures);
    EXPECT_EQ(read.figures.length, figures.length);
    EXPECT_EQ(read.figures.checksum, figures.checksum);
    EXPECT_EQ(read.figures.date, printed.date);
    EXPECT_EQ(read.figures.time, printed.time);
  }
}

// Every line a listing holds reads back as the kind it was written as,
// with what it was written with, at the ends of every figure's range.
TEST(ReadLine, ReadsBackEveryLineWritten) {
  const file_figures figures[] = {
      {3, 0x166F, 0x70AF, 0x352441C2},
      {0, 0x0021, 0x0000, 0},                            // 01-01-80 00:00.00
      {9999999999ull, 0x0000, 0x0000, 0},                // the widest length that fits its column
      {10000000000ull, 0xFFFF, 0xFFFF, 0xFFFFFFFFu},     // and the first that does not
      {12345678901234ull, 0xFF9F, 0xBF7D, 0xFFFFFFFFu},  // 12-31-07 (2107) 23:59.58
      {~0ull, 0x0000, 0xFFFF, 1},                        // fields past any real date
  };
  // Names of twelve and thirteen characters lie on either side of the column's edge. The longest,
  // find_name_size - 1 bytes, still fits `line` with a length of twenty digits.
  const std::string names[] = {"n",
                               "name",
                               std::string(name_columns, 'x'),
                               std::string(name_columns + 1, 'x'),
                               "a b",
                               "Listing for x",
                               std::string(find_name_size - 1, 'y')};
  for (const std::string& name : names) {
    for (const file_figures& figure : figures) {
      char line[line_size];
      const std::size_t length = format_file_line(line, name.c_str(), figure) - 1;
      const listing_line read = read_line(line, length);
      ASSERT_EQ(read.kind, line_kind::file) << std::string(line, length);
      const file_figures printed = printed_stamp(figure);
      EXPECT_EQ(std::string(read.text, read.length), name);
      EXPECT_EQ(read.figures.length, figure.length);
      EXPECT_EQ(read.figures.checksum, figure.checksum);
      EXPECT_EQ(read.figures.date, printed.date);
      EXPECT_EQ(read.figures.time, printed.time);
    }
    for (const named_line& form : named_lines) {
      // A folder is written with the separator that ends it, and read
      // back only with it.
      const bool folder = form.kind == line_kind::folder;
      // read_line takes a folder line only where its last byte is a separator, so the other kinds
      // can go without one.
      const std::string text = folder ? name + "/" : name;
      written.clear();
      write_named_line(gather, form.words, text.data(), text.size());
      // The result points into `written`, so its text has to be compared before `written` is
      // cleared below.
      const listing_line read = read_line(written.data(), written.size() - 1);
      EXPECT_EQ(read.kind, form.kind) << written;
      EXPECT_EQ(std::string(read.text, read.length), text);
      if (!folder) continue;
      written.clear();
      write_named_line(gather, form.words, name.data(), name.size());
      EXPECT_EQ(read_line(written.data(), written.size() - 1).kind, line_kind::foreign) << written;
    }
  }
  const std::string head = head_lines();
  const std::size_t heading_end = head.find('\n');
  EXPECT_EQ(read_line(head.data(), heading_end).kind, line_kind::heading);
  // Starts past the heading's newline and leaves out the rule's own.
  EXPECT_EQ(read_line(head.data() + heading_end + 1, head.size() - heading_end - 2).kind,
            line_kind::rule);
}

// A year prints as two digits: those a century apart read back alike.
TEST(PrintedStamp, KeepsTheYearAsItPrints) {
  // The packed year fields are 0 and 100. Both print as 80, since (0 + 80) % 100 and (100 + 80) %
  // 100 are equal, and 80 reads back as field 0.
  const file_figures in_1980{1, dos_date_word(1980, 1, 1), 0, 1};
  const file_figures in_2080{1, dos_date_word(2080, 1, 1), 0, 1};
  EXPECT_EQ(printed_stamp(in_2080).date, printed_stamp(in_1980).date);
  // Fields 0 to 99, the years 1980 to 2079, come through printed_stamp unchanged.
  EXPECT_EQ(printed_stamp(in_1980).date, in_1980.date);
  char line[line_size];
  format_file_line(line, "y", in_2080);
  EXPECT_NE(std::string(line).find("01-01-80"), std::string::npos);
}

}  // namespace
