// SPDX-License-Identifier: MIT
// The built program, run on folders of known files under TZ=UTC, judged by
// its whole output and its exit status.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "listing_fixture.h"

namespace {

// The tests build files in a temporary folder, run the program with a pattern, and compare output,
// error text and status exactly. expect_listing is the shared verdict: the given listing, an empty
// standard error and status 0; tests that expect a hint or a failure compare the fields
// themselves. Rows read 03-15-91 14:05.30 wherever write_file gets no time, so the expected text
// depends on that default.
void expect_listing(const program_result& result, const std::string& out) {
  EXPECT_EQ(result.out, out);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

// None, two and three arguments all give status 2, which keeps a wrong call apart from a failed
// write, status 1 in the last test.
TEST(Usage, AnyArgumentCountButOnePrintsOnlyTheUsageLine) {
  temp_folder folder;
  const std::vector<std::string> wrong_counts[] = {{}, {"*.*", "*.*"}, {"a", "b", "c"}};
  for (const auto& arguments : wrong_counts) {
    const program_result result = zeplorn(arguments, folder.path());
    EXPECT_EQ(result.out, "Usage: ZEPLORN [filename]\n");
    EXPECT_EQ(result.status, 2);
  }
}

TEST(EndToEnd, TheExampleRow) {
  temp_folder folder;
  write_file(folder / "ABC.TXT", "abc", utc_time(1991, 3, 15, 14, 5, 30));
  expect_listing(zeplorn({"*.*"}, folder.path()),
                 heading + "ABC.TXT                3  03-15-91  14:05.30  0x352441C2\n");
}

// Sizes fall one byte short of 20,480, on it, one past it and on twice it, where a read loop that
// lost or repeated a block's edge would change the checksum. The empty file's checksum is zero
// because CRC-32 complements a register that starts as all ones.
TEST(EndToEnd, LengthsAroundTheReadBlock) {
  temp_folder folder;
  write_file(folder / "0.bin", "");
  write_file(folder / "1.bin", patterned_bytes(20479));
  write_file(folder / "2.bin", patterned_bytes(20480));
  write_file(folder / "3.bin", patterned_bytes(20481));
  write_file(folder / "4.bin", patterned_bytes(40960));
  expect_listing(zeplorn({"*.BIN"}, folder.path()),
                 heading +
                     "0.bin                  0  03-15-91  14:05.30  0x00000000\n"
                     "1.bin              20479  03-15-91  14:05.30  0x6C41E422\n"
                     "2.bin              20480  03-15-91  14:05.30  0xB30551BA\n"
                     "3.bin              20481  03-15-91  14:05.30  0x600CE1F4\n"
                     "4.bin              40960  03-15-91  14:05.30  0x2E629CDE\n");
}

// Times before 1980 print as the first moment of 1980, and times past 2107 as 12-31-07 23:59.58,
// the last that two-second steps can hold. The steps also round seconds down: 1 prints as 00 and 7
// as 06.
TEST(EndToEnd, DatesOutsideTheTwentiethCentury) {
  temp_folder folder;
  write_file(folder / "a1969", "a", utc_time(1969, 7, 20, 20, 17, 40));
  write_file(folder / "b1979", "a", utc_time(1979, 12, 31, 23, 59, 59));
  write_file(folder / "c2000", "a", utc_time(2000, 1, 1, 0, 0, 1));
  write_file(folder / "d2024", "a", utc_time(2024, 2, 29, 9, 8, 7));
  write_file(folder / "e2108", "a", utc_time(2108, 1, 1, 0, 0, 0));
  expect_listing(zeplorn({"*"}, folder.path()),
                 heading +
                     "a1969                  1  01-01-80  00:00.00  0xE8B7BE43\n"
                     "b1979                  1  01-01-80  00:00.00  0xE8B7BE43\n"
                     "c2000                  1  01-01-00  00:00.00  0xE8B7BE43\n"
                     "d2024                  1  02-29-24  09:08.06  0xE8B7BE43\n"
                     "e2108                  1  12-31-07  23:59.58  0xE8B7BE43\n");
}

TEST(EndToEnd, SubdirectoryWithEitherSeparator) {
  temp_folder folder;
  ASSERT_EQ(mkdir((folder / "sub").c_str(), 0755), 0);
  write_file(folder / "sub/x.txt", "the sub file");
  write_file(folder / "top.txt", "abc");
  const std::string row = "x.txt                 12  03-15-91  14:05.30  0xB61847A8\n";
  expect_listing(zeplorn({"sub/*.*"}, folder.path()), "Listing for sub/\n" + heading + row);
  expect_listing(zeplorn({"sub\\*.*"}, folder.path()), "Listing for sub\\\n" + heading + row);
  expect_listing(zeplorn({folder / "sub/X.TXT"}, "/"),
                 "Listing for " + folder.path() + "/sub/\n" + heading + row);
}

TEST(EndToEnd, ADirectoryPrefixPast255CharactersOpensTheRightFiles) {
  temp_folder folder;
  // Three levels of 200 characters: a prefix that a 255-character cut
  // would send elsewhere.
  std::string prefix;
  // The prefix grows by 201 bytes a turn, to 603, while each folder name stays within Linux's
  // 255-byte limit. mkdir makes one level only, so each parent must exist before the next turn.
  for (char level : {'x', 'y', 'z'}) {
    prefix += std::string(200, level) + "/";
    ASSERT_EQ(mkdir((folder / prefix).c_str(), 0755), 0);
  }
  write_file(folder / (prefix + "deep.txt"), "abc");
  expect_listing(zeplorn({prefix + "*.*"}, folder.path()),
                 "Listing for " + prefix + "\n" + heading +
                     "deep.txt               3  03-15-91  14:05.30  0x352441C2\n");
}

TEST(EndToEnd, PatternsThatMatchNothing) {
  temp_folder folder;
  ASSERT_EQ(mkdir((folder / "sub").c_str(), 0755), 0);
  write_file(folder / "sub/x.txt", "x");
  write_file(folder / "a.txt", "a");
  // Standard output as ever; a hint on standard error where the reason is
  // not plain (hints_test.cc holds them all).
  struct {
    std::string pattern;
    std::string out, err;
  } const cases[] = {
      {"*.none", heading, ""},
      {"", heading, ""},
      {"sub/", "Listing for sub/\n" + heading,
       "zeplorn: sub/ is a folder; to list its files: zeplorn 'sub/*'\n"},
      {"missing/*.*", "Listing for missing/\n" + heading,
       "zeplorn: can't search missing/: No such file or directory\n"},
      {"C:*.*", heading,
       "zeplorn: C:*.* begins with a drive, and drives name nothing on this system\n"},
      {"C:\\SRC\\*.C", "Listing for C:\\SRC\\\n" + heading,
       "zeplorn: C:\\SRC\\*.C begins with a drive, and drives name nothing on this system\n"},
      {"-x*", heading,  // not an option: there are none
       "zeplorn: -x* matched no file; zeplorn takes one file pattern and no options: see man "
       "zeplorn\n"},
  };
  // Matching nothing is no failure, so the status is 0 on every row, even for a missing folder.
  // `C:*.*` prints no folder line because its prefix is the drive alone, while `C:\SRC\*.C` has a
  // directory after the drive.
  for (const auto& c : cases) {
    const program_result result = zeplorn({c.pattern}, folder.path());
    EXPECT_EQ(result.out, c.out) << c.pattern;
    EXPECT_EQ(result.err, c.err) << c.pattern;
    EXPECT_EQ(result.status, 0) << c.pattern;
  }
}

// Links that lead to no file, dangling and loop, keep their place in name order as a line on
// standard output; standard error stays empty and the status 0.
TEST(EndToEnd, OnlyFilesAndLinksToFilesAreListedAndHiddenOnesToo) {
  temp_folder folder;
  make_entries_of_every_kind(folder.path(), "");
  expect_listing(zeplorn({"*.*"}, folder.path()), heading + ".hidden       " + abc_row +
                                                      "Can't open dangling\n"
                                                      "file          " +
                                                      abc_row + "link          " + abc_row +
                                                      "Can't open loop\n");
}

// The folder bs holds a decoy: reading `bs\x.txt` as a path would reach its 12-byte file, while
// the 11 bytes in the row belong to the file whose name has the backslash.
TEST(EndToEnd, ABackslashInANameIsPartOfTheName) {
  temp_folder folder;
  write_file(folder / "bs\\x.txt", "the bs file");
  ASSERT_EQ(mkdir((folder / "bs").c_str(), 0755), 0);
  write_file(folder / "bs/x.txt", "the sub file");
  expect_listing(zeplorn({"*.*"}, folder.path()),
                 heading + "bs\\x.txt              11  03-15-91  14:05.30  0xF54B960F\n");
}

// Each control byte prints as one `?`, so the padding still counts right. Printed raw, the newline
// in the first name would start what looks like a row for ABC.TXT.
TEST(EndToEnd, NamesCannotForgeLinesOrDriveTheTerminal) {
  temp_folder folder;
  write_file(folder / "a\nABC.TXT  3", "abc");
  write_file(folder / "b\x1b[31m\t", "abc");
  ASSERT_EQ(symlink("nowhere", (folder / "c\rgone").c_str()), 0);
  expect_listing(
      zeplorn({"*"}, folder.path()),
      heading + "a?ABC.TXT  3  " + abc_row + "b?[31m?       " + abc_row + "Can't open c?gone\n");
}

// The row for x.txt shows that the folder is still opened by its real name; only the printed line
// changes.
TEST(EndToEnd, TheDirectoryItsLineNamesCannotForgeLinesEither) {
  temp_folder folder;
  const std::string directory = "d\nABC.TXT  3\x1b[31m\x7f";
  ASSERT_EQ(mkdir((folder / directory).c_str(), 0755), 0);
  write_file(folder / (directory + "/x.txt"), "abc");
  expect_listing(zeplorn({directory + "/*.txt"}, folder.path()),
                 "Listing for d?ABC.TXT  3?[31m?/\n" + heading +
                     "x.txt                  3  03-15-91  14:05.30  0x352441C2\n");
}

TEST(EndToEnd, NamesPrintAsTheyShowInColumnsThatLineUp) {
  temp_folder folder;
  // Each file holds as many a's as its place in the table, so a line with
  // another file's figures shows; each printed name fills 12 columns.
  struct {
    // Padding counts columns, not bytes: the three wide characters of the third name take 9 bytes
    // but 6 columns, so with `.txt` it fills 10 and gets two blanks. A combining accent adds no
    // column, and a replaced character or stray byte takes one `?`.
    std::string name, printed;
    const char* figures;
  } const cases[] = {
      {"caf\xc3\xa9.txt", "caf\xc3\xa9.txt    ", "         1  03-15-91  14:05.30  0xE8B7BE43"},
      {"e\xcc\x81t\xc3\xa9", "e\xcc\x81t\xc3\xa9         ",
       "         2  03-15-91  14:05.30  0x078A19D7"},
      {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt  ",
       "         3  03-15-91  14:05.30  0xF007732D"},
      {"rtl\xe2\x80\xaegnp.exe", "rtl?gnp.exe ", "         4  03-15-91  14:05.30  0xAD98E545"},
      {"bad\xff\xfe.bin", "bad??.bin   ", "         5  03-15-91  14:05.30  0xEEAC93B9"},
      {"\xed\x95\x9c\xea\xb8\x80", "\xed\x95\x9c\xea\xb8\x80        ",
       "         6  03-15-91  14:05.30  0x5AE419F8"},
      {"\xf0\x9f\x98\x80 smile", "\xf0\x9f\x98\x80 smile    ",
       "         7  03-15-91  14:05.30  0x5B8B2074"},
      {"zw\xe2\x80\x8bsp", "zw?sp       ", "         8  03-15-91  14:05.30  0xBF848046"},
      // Thirteen columns, the last character across the edge: pushed.
      {"abcdefghijk\xe6\x97\xa5", "abcdefghijk\xe6\x97\xa5",
       "         9  03-15-91  14:05.30  0x77B7DE66"},
  };
  std::vector<std::pair<std::string, std::string>> lines;
  std::size_t count = 0;
  for (const auto& c : cases) {
    write_file(folder / c.name, std::string(++count, 'a'));
    lines.emplace_back(c.name, c.printed + "  " + c.figures + "\n");
  }
  // The listing is ordered by the names' raw bytes, so the pairs sort on the name and not on the
  // printed form, where a `?` could land elsewhere.
  std::sort(lines.begin(), lines.end());
  std::string expected = heading;
  for (const auto& line : lines) expected += line.second;
  expect_listing(zeplorn({"*"}, folder.path()), expected);

  const std::string directory = "\xe2\x80\xae\xe6\x97\xa5 dir\xc2\x9b";
  ASSERT_EQ(mkdir((folder / directory).c_str(), 0755), 0);
  write_file(folder / (directory + "/x.txt"), "abc");
  expect_listing(zeplorn({directory + "/*"}, folder.path()),
                 "Listing for ?\xe6\x97\xa5 dir?/\n" + heading + "x.txt         " + abc_row);
}

TEST(EndToEnd, OutputThatCannotBeWrittenFailsTheRun) {
  temp_folder folder;
  write_file(folder / "a.txt", "abc");
  run_options options;
  // /dev/full opens normally and fails writes with ENOSPC, so the error can come only from
  // writing, and the message carries the system's text for it.
  options.stdout_path = "/dev/full";
  const program_result result = run_program(ZEPLORN_BINARY, {"*.*"}, folder.path(), options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "zeplorn: can't write the listing: No space left on device\n");
}

}  // namespace
