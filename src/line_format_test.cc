// SPDX-License-Identifier: MIT
#include "line_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dos_words.h"

namespace {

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
  const std::string rule(line_rule, std::strlen(line_rule) - 1);
  for (const auto& c : cases) {
    char line[line_size];
    const std::size_t length =
        format_file_line(line, c.name, {c.length, c.date, c.time, c.checksum});
    EXPECT_EQ(std::string(line, length), c.line);
    // A name and a length that fit their columns give a line as wide as
    // the rule: each gap under its blanks, each field but the name ending
    // where its dashes end.
    if (std::strlen(c.name) > name_columns || c.length > 9999999999u) continue;
    ASSERT_EQ(length - 1, rule.size()) << c.name;
    for (std::size_t at = 0; at < rule.size(); ++at) {
      const bool field_end = rule[at] == '-' && (at + 1 == rule.size() || rule[at + 1] == ' ');
      if (rule[at] == ' ') {
        EXPECT_EQ(line[at], ' ') << c.name << " at " << at;
      } else if (field_end && at >= name_columns) {
        EXPECT_NE(line[at], ' ') << c.name << " at " << at;
      }
    }
  }
}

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
  const std::string plain(name_columns, 'N');
  const std::string after_name =
      std::string(line, format_file_line(line, plain.c_str(), figures)).substr(name_columns);
  for (const auto& c : cases) {
    const std::size_t length = format_file_line(line, c.name, figures);
    const std::size_t padding = c.columns < name_columns ? name_columns - c.columns : 0;
    EXPECT_EQ(std::string(line, length), c.shown + std::string(padding, ' ') + after_name)
        << c.name;
  }
}

TEST(NameLine, PrintsTheMessageAndThePrintableName) {
  char line[line_size];
  std::size_t length = format_name_line(line, "Can't open ", "ABC.TXT");
  EXPECT_EQ(std::string(line, length), "Can't open ABC.TXT\n");
  length = format_name_line(line, "Can't read ", "x\ny\xe2\x80\xae\xff");
  EXPECT_EQ(std::string(line, length), "Can't read x?y??\n");
}

}  // namespace
