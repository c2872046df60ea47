// SPDX-License-Identifier: MIT
// The check on the fake system: a listing made by the real listing of the
// fake's files, the files then changed as a case says, and the check run
// on the two.
#include "check/check.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "find_record.h"
#include "listing_format.h"
#include "system_limits.h"

namespace {

constexpr std::uint16_t an_hour = 1 << 11;  // in a packed time word

fake_file file(const std::string& name, const std::string& contents,
               const std::string& folder = "") {
  fake_file made{name, contents};
  made.folder = folder;
  return made;
}

// The fake's files, listed by the listing with `pattern`, then changed by
// `change`, with the listing among them as `list.txt` in the form `save`
// gives it; what the check of it says.
fake_result list_change_check(
    fake_system system, const std::string& pattern, const std::function<void(fake_system&)>& change,
    const std::function<std::string(const std::string&)>& save = [](const std::string& text) {
      return text;
    }) {
  const fake_result listed = fake_run(system, {pattern});
  EXPECT_EQ(listed.status, 0);
  change(system);
  system.files.push_back(file("list.txt", save(listed.out)));
  return fake_check(system, {"list.txt"});
}

fake_system three_files() {
  fake_system system;
  system.files = {file("a.txt", "abc"), file("b.txt", "bcd"), file("c.txt", "cde")};
  return system;
}

const std::string all_ok =
    "Checked 3: 3 OK, 0 CHANGED, 0 DAMAGED, 0 MISSING, 0 UNREADABLE; 0 without figures\n";

TEST(CheckVerdicts, TellAnEditFromDamageByTheDate) {
  struct {
    const char* what;
    std::function<void(fake_file&)> change;
    int status;
    std::string out;
  } const cases[] = {
      {"as listed", [](fake_file&) {}, 0, all_ok},
      {"a new date alone", [](fake_file& b) { b.date += 1; }, 0, all_ok},
      {"rewritten, its date put back", [](fake_file& b) { b.contents = "bce"; }, 1,
       "b.txt  DAMAGED  CRC-32 0xB01D5B79 -> 0xC71A6BEF\n"},
      {"grown, an hour later (daylight saving time)",
       [](fake_file& b) {
         b.contents += "e";
         b.time += an_hour;
       },
       1,
       "b.txt  DAMAGED  length 3 -> 4, CRC-32 0xB01D5B79 -> 0xC6B3AE99, date 03-15-91  14:05.30 -> "
       "03-15-91  15:05.30\n"},
      {"written two hours later",
       [](fake_file& b) {
         b.contents += "e";
         b.time += 2 * an_hour;
       },
       1,
       "b.txt  CHANGED  length 3 -> 4, CRC-32 0xB01D5B79 -> 0xC6B3AE99, date 03-15-91  14:05.30 -> "
       "03-15-91  16:05.30\n"},
      {"written the next day at the same time",
       [](fake_file& b) {
         b.contents = "xyz";
         b.date += 1;
       },
       1,
       "b.txt  CHANGED  CRC-32 0xB01D5B79 -> 0xEB8EBA67, date 03-15-91  14:05.30 -> 03-16-91  "
       "14:05.30\n"},
      {"gone", [](fake_file& b) { b.name = "gone"; }, 1, "b.txt  MISSING\n"},
      {"not to be opened", [](fake_file& b) { b.cannot_open = true; }, 1,
       "b.txt  UNREADABLE  fake error 5\n"},
      {"failing to read", [](fake_file& b) { b.read_fails_at = 1; }, 1,
       "b.txt  UNREADABLE  fake error 30\n"},
      {"a device now", [](fake_file& b) { b.device = true; }, 1, "b.txt  UNREADABLE\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fake_result checked = list_change_check(
        three_files(), "*.txt", [&](fake_system& system) { c.change(system.files[1]); });
    EXPECT_EQ(checked.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(checked.out, c.out);
    } else {
      EXPECT_EQ(checked.out.substr(0, checked.out.find('\n') + 1), c.out);
      EXPECT_NE(checked.out.find("Checked 3: 2 OK"), std::string::npos) << checked.out;
    }
    EXPECT_EQ(checked.err, "");
  }
}

// A file written two seconds after it was listed has the date a copy to
// FAT could give it, but where the listing tells its own last write, a
// file dated at or after it was written after it was listed: CHANGED. One
// dated before, or a listing that tells no date (a pipe), is judged by the
// dates alone.
TEST(CheckVerdicts, AFileWrittenAfterTheListingWasSavedIsChanged) {
  constexpr std::uint16_t two_seconds = 1;  // in a packed time word
  const fake_file listed = three_files().files[1];
  const struct {
    const char* what;
    int listing_time;  // the listing's last write, that day
    bool dated;
    const char* said;
  } cases[] = {
      {"written in the two seconds the listing ended in", listed.time + two_seconds, true,
       "CHANGED"},
      {"written after the listing ended", listed.time, true, "CHANGED"},
      {"dated before the listing ended", listed.time + 2 * two_seconds, true, "DAMAGED"},
      {"a listing with no date of its own", listed.time, false, "DAMAGED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake_system system = three_files();
    const std::string listing = fake_run(system, {"*.txt"}).out;
    system.files[1].contents = "bce";
    system.files[1].time = listed.time + two_seconds;
    system.files.push_back(file("list.txt", listing));
    if (c.dated)
      system.listing_written = {{listed.date, static_cast<std::uint16_t>(c.listing_time)}};
    const fake_result checked = fake_check(system, {"list.txt"});
    EXPECT_EQ(checked.out.substr(0, checked.out.find("  CRC-32")), std::string("b.txt  ") + c.said);
  }
}

TEST(CheckVerdicts, ReadOnlyTheListedFilesAndReportInTheListingsOrder) {
  fake_system system = three_files();
  const fake_result checked = list_change_check(system, "*.txt", [](fake_system& s) {
    s.files.insert(s.files.begin(), file("new.txt", "not listed"));
    std::swap(s.files[1], s.files[3]);  // found in another order
    s.files[1].contents = "changed c";
    s.files[3].contents = "changed a";
  });
  EXPECT_EQ(checked.opened, (std::vector<std::string>{"c.txt", "b.txt", "a.txt"}));
  EXPECT_EQ(checked.out.substr(0, checked.out.find("Checked")),
            "a.txt  DAMAGED  length 3 -> 9, CRC-32 0x352441C2 -> 0x58D38146\n"
            "c.txt  DAMAGED  length 3 -> 9, CRC-32 0x8999971F -> 0xB6DDE06A\n");
}

TEST(CheckNames, FindsNamesAsTheyPrintAmongTheFolders) {
  fake_system system;
  // Two names that print alike, their contents swapped since; a name whose
  // trailing blank does not show; one longer than its column.
  system.files = {file("x\x01", "first"), file("x\x02", "second"), file("blank ", "b"),
                  file("a name longer than twelve.txt", "long")};
  const fake_result checked = list_change_check(
      system, "*", [](fake_system& s) { std::swap(s.files[0].contents, s.files[1].contents); });
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_EQ(checked.out,
            "Checked 4: 4 OK, 0 CHANGED, 0 DAMAGED, 0 MISSING, 0 UNREADABLE; 0 without figures\n");

  const fake_result one_gone = list_change_check(system, "*", [](fake_system& s) {
    s.files[0].contents = "third";
    s.files[1].name = "gone";
  });
  // Two that print alike and hold the same bytes are each OK once.
  system.files[1].contents = system.files[0].contents;
  const fake_result twins = list_change_check(system, "*", [](fake_system&) {});
  EXPECT_EQ(twins.status, 0) << twins.out;

  EXPECT_EQ(one_gone.out.substr(0, one_gone.out.find("Checked")),
            "x?  DAMAGED  CRC-32 0x9271EE57 -> 0x24322064\nx?  MISSING\n");
}

// Listed files whose names print alike each take their own verdict from
// the files found of that name: one file's figures settle one listed file.
TEST(CheckNames, GivesEachOfNamesThatPrintAlikeItsOwnVerdict) {
  fake_system system;
  system.files = {file("x\x01", "one"), file("x\x02", "two"), file("x\x03", "six")};
  struct {
    const char* what;
    std::function<void(fake_system&)> change;
    std::string out;
  } const cases[] = {
      {"each damaged",
       [](fake_system& s) {
         for (fake_file& f : s.files) f.contents[0] = 'X';
       },
       "x?  DAMAGED  CRC-32 0x7A6C86F1 -> 0x5B4875E4\n"
       "x?  DAMAGED  CRC-32 0x11CA8A66 -> 0x209D35E2\n"
       "x?  DAMAGED  CRC-32 0x431726FB -> 0x770F8FFA\n"},
      {"two the same bytes, one changed",
       [](fake_system& s) {
         s.files[1].contents = "one";
         s.files[2].contents = "XXX";
       },
       "x?  DAMAGED  CRC-32 0x11CA8A66 -> 0x7A6C86F1\n"
       "x?  DAMAGED  CRC-32 0x431726FB -> 0x8A3CA880\n"},
      {"one gone", [](fake_system& s) { s.files.erase(s.files.begin() + 1); }, "x?  MISSING\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fake_result checked = list_change_check(system, "*", c.change);
    EXPECT_EQ(checked.out.substr(0, checked.out.find("Checked")), c.out);
  }
}

TEST(CheckNames, PrintsAListedNameAsNamesPrint) {
  fake_system system = three_files();
  const std::string line = fake_run(system, {"a.txt"}).out;
  // A listing made to drive the terminal: a name prints its control
  // characters as `?`, so that its line is none a listing holds, and
  // nothing of it is printed.
  system.files.push_back(file("list.txt", "\x1B[2J" + line.substr(line.find("a.txt") + 1)));
  fake_result checked = fake_check(system, {"list.txt"});
  EXPECT_EQ(checked.out, "");
  EXPECT_EQ(checked.err, "zepcheck: list.txt: line 1 is no part of a listing\n");
  // Where it prints as a name prints, it is checked as one.
  system.files.back().contents = "?[2J" + line.substr(line.find("a.txt") + 1);
  checked = fake_check(system, {"list.txt"});
  EXPECT_EQ(checked.out.substr(0, checked.out.find('\n')), "?[2J.txt  MISSING");
}

TEST(CheckNames, TakesANameLongerThanABatchsShareOfRoom) {
  fake_system system;
  const std::string long_name(200, 'n');
  system.files = {file(long_name, "long"), file("short", "s")};
  const fake_result checked =
      list_change_check(system, "*", [](fake_system& s) { s.files[0].contents = "LONG"; });
  EXPECT_EQ(checked.out.substr(0, checked.out.find("Checked")),
            long_name + "  DAMAGED  CRC-32 0x3B97A968 -> 0x0D0244DC\n");
}

TEST(CheckNames, ChecksEachBlockOfATreeInItsFolderAcrossBatches) {
  fake_system system;
  system.tree = {"top/", "top/sub/"};
  for (const char* name : {"1", "2", "3", "4", "5", "6"}) {
    system.files.push_back(file(name, name, "top/"));
    system.files.push_back(file(name, std::string(name) + "!", "top/sub/"));
  }
  const fake_result checked = list_change_check(system, "top/**/*", [](fake_system& s) {
    s.files[11].contents = "six";  // top/sub/6
    s.files[0].name = "gone";      // top/1
  });
  EXPECT_EQ(
      checked.out,
      "top/1  MISSING\n"
      "top/sub/6  DAMAGED  length 2 -> 3, CRC-32 0x84AC93D4 -> 0x431726FB\n"
      "Checked 12: 10 OK, 0 CHANGED, 1 DAMAGED, 1 MISSING, 0 UNREADABLE; 0 without figures\n");
}

// The listing as LF lines, and as other systems and shells save it.
std::string crlf(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}
std::string utf16(const std::string& text, bool little_endian) {
  std::string out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (std::size_t i = 0; i < text.size();) {
    // Code points from UTF-8, the few this test's names hold.
    const auto byte = static_cast<unsigned char>(text[i]);
    std::uint32_t point = byte;
    std::size_t length = 1;
    if (byte >= 0xF0)
      point = byte & 7, length = 4;
    else if (byte >= 0xE0)
      point = byte & 15, length = 3;
    else if (byte >= 0xC0)
      point = byte & 31, length = 2;
    for (std::size_t k = 1; k < length; ++k) point = point << 6 | (text[i + k] & 0x3F);
    i += length;
    std::vector<std::uint16_t> units;
    if (point >= 0x10000)
      units = {static_cast<std::uint16_t>(0xD800 + ((point - 0x10000) >> 10)),
               static_cast<std::uint16_t>(0xDC00 + ((point - 0x10000) & 0x3FF))};
    else
      units = {static_cast<std::uint16_t>(point)};
    for (const std::uint16_t unit : units) {
      const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
      out += little_endian ? std::string{low, high} : std::string{high, low};
    }
  }
  return out;
}

TEST(CheckListingForms, ReadsEveryFormAListingIsSavedIn) {
  fake_system system;
  system.files = {file("plain.txt", "p"), file("\xC3\xA9t\xC3\xA9.txt", "e"),
                  file("\xF0\x9F\x98\x80.txt", "smile"), file("gone.txt", "g")};
  struct {
    const char* what;
    std::function<std::string(const std::string&)> save;
  } const forms[] = {
      {"LF", [](const std::string& text) { return text; }},
      {"CR LF", crlf},
      {"UTF-8 with a byte order mark",
       [](const std::string& text) { return "\xEF\xBB\xBF" + text; }},
      {"UTF-16 little-endian, CR LF",
       [](const std::string& text) { return utf16(crlf(text), true); }},
      {"UTF-16 big-endian", [](const std::string& text) { return utf16(text, false); }},
      {"blank lines between", [](const std::string& text) { return "\n" + text + "\n\n"; }},
      {"no newline at the end",
       [](const std::string& text) { return text.substr(0, text.size() - 1); }},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.what);
    const fake_result checked = list_change_check(
        system, "*", [](fake_system& s) { s.files.pop_back(); }, form.save);
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(
        checked.out,
        "gone.txt  MISSING\n"
        "Checked 4: 3 OK, 0 CHANGED, 0 DAMAGED, 1 MISSING, 0 UNREADABLE; 0 without figures\n");
  }
}

// Names at the edges of what each form holds: a first name whose bytes
// begin as UTF-8's byte order mark does but are not one, and characters on
// either side of UTF-8's edges between two, three and four bytes, recoded
// from UTF-16.
TEST(CheckListingForms, ReadsNamesAtTheEdgesOfEachForm) {
  fake_system system;
  system.files = {file("\xEF\xBB\x80.txt", "like a mark"), file("\xDF\xBF.txt", "U+07FF"),
                  file("\xE0\xA0\x80.txt", "U+0800"), file("\xEF\xBF\xBF.txt", "U+FFFF"),
                  file("\xF0\x90\x80\x80.txt", "U+10000")};
  struct {
    const char* what;
    std::function<std::string(const std::string&)> save;
  } const forms[] = {
      {"UTF-8", [](const std::string& text) { return text; }},
      {"UTF-8, its first line that name's",
       [](const std::string& text) { return text.substr(text.find("\xEF\xBB\x80")); }},
      {"UTF-16 little-endian", [](const std::string& text) { return utf16(text, true); }},
      {"UTF-16 big-endian", [](const std::string& text) { return utf16(text, false); }},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.what);
    const fake_result checked = list_change_check(
        system, "*", [](fake_system&) {}, form.save);
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(
        checked.out,
        "Checked 5: 5 OK, 0 CHANGED, 0 DAMAGED, 0 MISSING, 0 UNREADABLE; 0 without figures\n");
  }
}

// A half of a UTF-16 pair without the other is no character a name holds:
// it reads as the replacement character, so the line names no file that
// is there, not the file named without it.
TEST(CheckListingForms, ReadsAHalfOfASurrogatePairAsTheReplacementCharacter) {
  struct {
    const char* what;
    std::string units;  // little-endian, in the place of U+E000 in "a\uE000b.txt"
  } const cases[] = {
      {"a high half before a character", std::string("\x00\xD8", 2)},
      {"a low half alone", std::string("\x00\xDC", 2)},
      {"two high halves", std::string("\x00\xD8\x01\xD8", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake_system system;
    system.files = {
        file("a\xEE\x80\x80"
             "b.txt",
             "abc")};
    const std::string listed = utf16(fake_run(system, {"*"}).out, true);
    system.files = {file("ab.txt", "abc"), file("a\xEF\xBF\xBD"
                                                "b.txt",
                                                "other")};
    std::string saved = listed;
    const std::size_t at = saved.find(std::string("\x00\xE0", 2));
    ASSERT_NE(at, std::string::npos);
    saved.replace(at, 2, c.units);
    system.files.push_back(file("list.txt", saved));
    const fake_result checked = fake_check(system, {"list.txt"});
    EXPECT_EQ(checked.status, 1) << checked.err;
    const std::string replacement =
        c.units.size() == 4 ? "\xEF\xBF\xBD\xEF\xBF\xBD" : "\xEF\xBF\xBD";
    EXPECT_EQ(checked.out.substr(0, checked.out.find("  ")), "a" + replacement + "b.txt");
    EXPECT_NE(checked.out.find(": 0 OK, "), std::string::npos) << checked.out;
  }
}

// The longest line the listing writes: a folder past the longest path,
// named where its files would be. The listing that holds it checks.
TEST(CheckListingForms, ReadsBackTheLongestLineTheListingWrites) {
  fake_system system;
  std::string deep = "top/";
  while (deep.size() + 200 + 1 < open_path_size - 1)
    system.tree.push_back(deep += std::string(199, 'd') + "/");
  // As long as a folder the walk lists can be, and a folder of the
  // longest name in it, which it cannot.
  system.tree.push_back(deep += std::string(open_path_size - 3 - deep.size(), 'e') + "/");
  const std::string too_long = deep + std::string(find_name_size - 1, 'f') + "/";
  system.tree.push_back(too_long);
  system.folders = {"top"};
  system.files = {file("a", "abc", "top/")};
  const fake_result checked = list_change_check(system, "top/**/*", [](fake_system&) {});
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(checked.out,
            "Checked 1: 1 OK, 0 CHANGED, 0 DAMAGED, 0 MISSING, 0 UNREADABLE; 0 without figures\n");
  const fake_result listed = fake_run(system, {"top/**/*"});
  EXPECT_NE(listed.out.find("Can't list folder " + too_long + "\n"), std::string::npos);
}

// A line as long as the longest a listing holds is taken, in either line
// end; one longer is no part of a listing, even where its start would read
// as a line that is, and nothing is checked.
TEST(CheckListingForms, TakesTheLongestLineAndRefusesOneLonger) {
  const std::string listing = fake_run(three_files(), {"*.txt"}).out;
  const std::string start = std::string(words_no_folder) + "top/";
  struct {
    std::size_t length;
    const char* line_end;
    bool taken;
  } const cases[] = {
      {longest_listing_line - 1, "\n", true},
      {longest_listing_line - 1, "\r\n", true},
      {longest_listing_line, "\n", false},
      {longest_listing_line + 1, "\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + (c.line_end[0] == '\r' ? " CR LF" : " LF"));
    fake_system system = three_files();
    system.files.push_back(
        file("list.txt", listing + start + std::string(c.length - start.size(), 'f') + c.line_end));
    const fake_result checked = fake_check(system, {"list.txt"});
    if (c.taken) {
      EXPECT_EQ(checked.status, 0) << checked.err;
      EXPECT_EQ(checked.out, all_ok);
    } else {
      EXPECT_EQ(checked.status, 2);
      EXPECT_EQ(checked.out, "");
      EXPECT_EQ(checked.err, "zepcheck: list.txt: line 6 is no part of a listing\n");
    }
  }
}

TEST(CheckListingForms, CountsLinesWithoutFiguresAndChecksNothingOfThem) {
  fake_system system = three_files();
  system.files[0].cannot_open = true;
  system.files[2].read_fails_at = 0;
  const fake_result checked = list_change_check(system, "*.txt", [](fake_system&) {});
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(checked.out,
            "Checked 1: 1 OK, 0 CHANGED, 0 DAMAGED, 0 MISSING, 0 UNREADABLE; 2 without figures\n");
}

// A listing changed while it is checked, or that cannot be read again,
// gives no verdict on a line the check did not count and no summary that
// does not add up.
TEST(CheckListingForms, AListingChangedOrUnreadableOnItsSecondReading) {
  const std::string listing = fake_run(three_files(), {"*.txt"}).out;
  const std::string fourth = listing.substr(listing.find("c.txt")).replace(0, 1, "d");
  struct {
    const char* what;
    std::optional<std::string> rewritten;
    bool fails;
  } const cases[] = {
      {"a file line added", listing + fourth, false},
      {"a line no listing holds added", listing + "\x1B[2J\n", false},
      {"a file line gone", listing.substr(0, listing.find("c.txt")), false},
      {"a blank line added", listing + "\n", false},
      {"no longer readable", std::nullopt, true},
  };
  for (const auto& c : cases) {
    for (const bool audit : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (audit ? ", audited" : ""));
      fake_system system = three_files();
      system.files.push_back(file("d.txt", "cde"));
      system.files.push_back(file("list.txt", listing));
      system.listing_rewritten = c.rewritten;
      system.listing_fails_when_read_again = c.fails;
      const fake_result checked =
          fake_check(system, audit ? std::vector<std::string>{"list.txt", "*.txt"}
                                   : std::vector<std::string>{"list.txt"});
      EXPECT_EQ(checked.status, 2) << checked.out << checked.err;
      EXPECT_EQ(checked.out.find("Checked"), std::string::npos) << checked.out;
      EXPECT_EQ(checked.out.find("NEW"), std::string::npos) << checked.out;
      if (c.rewritten && c.rewritten->find('\x1B') == std::string::npos) {
        EXPECT_EQ(checked.err, "zepcheck: list.txt changed while it was checked\n");
      }
    }
  }
}

TEST(CheckRefusals, RefusesWhatIsNoListingAndChecksNothing) {
  const std::string listing = fake_run(three_files(), {"*.txt"}).out;
  struct {
    const char* what;
    std::vector<std::string> arguments;
    std::string listing;
    int status;
    std::string out, err;
  } const cases[] = {
      {"no argument", {}, listing, 2, "Usage: ZEPCHECK [listing] [pattern]\n", ""},
      {"three arguments",
       {"list.txt", "a.txt", "b.txt"},
       listing,
       2,
       "Usage: ZEPCHECK [listing] [pattern]\n",
       "zepcheck: 3 arguments, but a listing and at most one pattern are taken: quote the "
       "pattern\n"},
      {"an option",
       {"--help"},
       listing,
       2,
       "",
       "zepcheck: --help: can't open the listing: fake error 5\n"
       "zepcheck: zepcheck takes one listing and no options: see man zepcheck\n"},
      {"a folder", {"top/"}, listing, 2, "", "zepcheck: top/ is a folder, not a listing\n"},
      {"no listing there",
       {"other.txt"},
       listing,
       2,
       "",
       "zepcheck: other.txt: can't open the listing: fake error 5\n"},
      {"an empty file", {"list.txt"}, "", 2, "", "zepcheck: list.txt: nothing to check\n"},
      {"a listing of nothing",
       {"list.txt"},
       "Name          Length      Date      Time      CRC-32\n"
       "------------  ----------  --------  --------  ----------\n",
       2,
       "",
       "zepcheck: list.txt: nothing to check\n"},
      {"a line of something else",
       {"list.txt"},
       listing + "total 3\n",
       2,
       "",
       "zepcheck: list.txt: line 6 is no part of a listing\n"},
      {"a file line cut short",
       {"list.txt"},
       listing.substr(0, listing.size() - 4),
       2,
       "",
       "zepcheck: list.txt: line 5 is no part of a listing\n"},
      {"a line past any listing's",
       {"list.txt"},
       listing + std::string(9000, 'x') + "\n",
       2,
       "",
       "zepcheck: list.txt: line 6 is no part of a listing\n"},
      {"a device", {"tty"}, listing, 2, "", "zepcheck: tty is a device, not a listing\n"},
      // Lines no listing holds, though one part of them reads as a listing's.
      {"a folder line without the separator that ends each",
       {"list.txt"},
       "Listing for top\n" + listing,
       2,
       "",
       "zepcheck: list.txt: line 1 is no part of a listing\n"},
      {"a blank after a folder line's separator",
       {"list.txt"},
       "Listing for top/ \n" + listing,
       2,
       "",
       "zepcheck: list.txt: line 1 is no part of a listing\n"},
      {"a NUL in a folder line",
       {"list.txt"},
       std::string("Listing for to\0p/\n", 18) + listing,
       2,
       "",
       "zepcheck: list.txt: line 1 is no part of a listing\n"},
      {"a tab in a file's name",
       {"list.txt"},
       listing + "a\tb" + listing.substr(listing.rfind("c.txt") + 5),
       2,
       "",
       "zepcheck: list.txt: line 6 is no part of a listing\n"},
      {"lines parted by CR alone",
       {"list.txt"},
       [&] {
         std::string parted = listing;
         for (char& c : parted)
           if (c == '\n') c = '\r';
         return parted;
       }(),
       2,
       "",
       "zepcheck: list.txt: line 1 is no part of a listing\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake_system system = three_files();
    system.folders = {"top"};
    system.files.push_back(file("list.txt", c.listing));
    system.files.push_back(file("tty", listing));
    system.files.back().device = true;
    const fake_result checked = fake_check(system, c.arguments);
    EXPECT_EQ(checked.status, c.status);
    EXPECT_EQ(checked.out, c.out);
    EXPECT_EQ(checked.err, c.err);
    // Not a file is read before the listing is known good.
    EXPECT_TRUE(checked.opened.empty());
  }
}

// A listing saved among the files it lists leaves itself out, and the
// check never judges the listing it reads: one saved before either rule,
// with its own half-written figures, checks clean too.
TEST(CheckOwnFiles, AListingSavedAmongItsFilesChecksClean) {
  fake_system system = three_files();
  system.files.push_back(file("files.lst", "Name   half written"));
  system.output_file = "files.lst";
  const fake_result listed = fake_run(system, {"*"});
  EXPECT_EQ(listed.out.find("files.lst"), std::string::npos) << listed.out;
  EXPECT_EQ(listed.opened, (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "files.lst"}));

  system.output_file = "";
  for (const bool saved_before : {false, true}) {
    SCOPED_TRACE(saved_before);
    std::string listing = listed.out;
    if (saved_before) listing += "files.lst             19  03-15-91  14:05.30  0x12345678\n";
    system.files.back().contents = listing;
    const fake_result checked = fake_check(system, {"files.lst"});
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.out, all_ok);
  }
}

// Each verdict goes out as soon as it is settled, and an interrupt writes
// those found and the summary so far, marked as cut short. A missing file
// is settled only once its folder is read to its end.
TEST(CheckInterrupted, KeepsTheVerdictsFoundAndTheirSummary) {
  fake_system system;
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) system.files.push_back(file(name, name));
  system.milliseconds_per_read = 10;
  const fake_result checked = list_change_check(system, "*", [](fake_system& s) {
    s.files[1].contents = "B";  // b, damaged
    s.files[5].name = "gone";   // f
    s.interrupt_at = 45;        // at the fifth file's read, e's
  });
  EXPECT_EQ(checked.status, 130);
  EXPECT_EQ(checked.out,
            "b  DAMAGED  CRC-32 0x71BEEFF9 -> 0x4AD0CF31\n"
            "Checked 4, cut short: 3 OK, 0 CHANGED, 1 DAMAGED, 0 MISSING, 0 UNREADABLE; "
            "0 without figures\n");
  // Counted up in place within a batch, from its first verdict on.
  const fake_result early = list_change_check(system, "*", [](fake_system& s) {
    s.files[1].contents = "B";  // b, damaged
    s.interrupt_at = 25;        // at the third file's read, c's
  });
  EXPECT_EQ(early.out,
            "b  DAMAGED  CRC-32 0x71BEEFF9 -> 0x4AD0CF31\n"
            "Checked 2, cut short: 1 OK, 0 CHANGED, 1 DAMAGED, 0 MISSING, 0 UNREADABLE; "
            "0 without figures\n");
  // And past a count's last digit.
  for (const char* name : {"g", "h", "i", "j", "k", "l"}) system.files.push_back(file(name, name));
  const fake_result later = list_change_check(system, "*", [](fake_system& s) {
    s.files[1].contents = "B";  // b, damaged
    s.interrupt_at = 105;       // at the eleventh file's read, k's
  });
  EXPECT_EQ(later.status, 130);
  EXPECT_EQ(later.out,
            "b  DAMAGED  CRC-32 0x71BEEFF9 -> 0x4AD0CF31\n"
            "Checked 10, cut short: 9 OK, 0 CHANGED, 1 DAMAGED, 0 MISSING, 0 UNREADABLE; "
            "0 without figures\n");
}

// The check's progress line counts the files checked, out of those the
// listing holds.
TEST(CheckInterrupted, ShowsHowFarThroughTheListingItIs) {
  fake_system system;
  for (const char* name : {"a", "b", "c"}) system.files.push_back(file(name, name));
  const fake_result checked = list_change_check(system, "*", [](fake_system& s) {
    s.stderr_watched = true;
    s.milliseconds_per_read = 600;
  });
  EXPECT_EQ(checked.status, 0);
  EXPECT_NE(checked.err.find("2 of 3 checked  c"), std::string::npos) << checked.err;
}

// A listing through a pipe or standard input is read once, as it comes,
// however many batches it fills; a line that is no part of a listing ends
// the check there.
TEST(CheckPiped, ChecksAListingReadOnceAsItComes) {
  fake_system system;
  for (int i = 0; i < 30; ++i) system.files.push_back(file(std::to_string(i) + ".f", "x"));
  const std::string listing = fake_run(system, {"*"}).out;
  system.standard_input = listing;
  fake_result checked = fake_check(system, {"-"});
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(checked.out,
            "Checked 30: 30 OK, 0 CHANGED, 0 DAMAGED, 0 MISSING, 0 UNREADABLE; 0 without "
            "figures\n");

  system.files.push_back(file("list.txt", listing + "total 30\n"));
  system.listing_piped = true;
  checked = fake_check(system, {"list.txt"});
  EXPECT_EQ(checked.status, 2);
  EXPECT_EQ(checked.out, "");
  EXPECT_EQ(checked.err, "zepcheck: list.txt: line 33 is no part of a listing\n");
  EXPECT_EQ(checked.opened.size(), 30u);

  // A line that does not end, as a device or a pipe never closed gives, is
  // refused once it is longer than a listing's, not read to its end.
  system.standard_input = listing + std::string(1 << 20, '\0');
  checked = fake_check(system, {"-"});
  EXPECT_EQ(checked.status, 2);
  EXPECT_EQ(checked.err, "zepcheck: -: line 33 is no part of a listing\n");
  EXPECT_LT(checked.listing_read, listing.size() + 2 * longest_listing_line);
}

// What became of a listed name is said as it is: a folder that has taken
// its place is no missing file.
TEST(CheckNames, SaysWhatHasTakenAListedFilesPlace) {
  fake_system system = three_files();
  const fake_result checked = list_change_check(system, "*.txt", [](fake_system& s) {
    s.files.erase(s.files.begin() + 1);
    s.folders = {"b.txt"};
  });
  EXPECT_EQ(checked.out,
            "b.txt  UNREADABLE  a folder\n"
            "Checked 3: 2 OK, 0 CHANGED, 0 DAMAGED, 0 MISSING, 1 UNREADABLE; 0 without figures\n");
}

// Where nothing the listing names is here and its folder is not either,
// the check says whence its paths are taken.
TEST(CheckNames, SaysWhencePathsAreTakenWhereNothingIsFound) {
  fake_system system;
  system.folders = {"photos"};
  system.files = {file("a.jpg", "abc", "photos/")};
  const fake_result checked =
      list_change_check(system, "photos/*", [](fake_system& s) { s.folders.clear(); });
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(checked.err,
            "zepcheck: nothing the listing names is here: its paths, such as photos/, are taken "
            "from the current folder\n");

  // Where something is found, if not in the listing's first folder, there
  // is nothing to explain.
  fake_system two;
  two.folders = {"photos", "more"};
  two.files = {file("a.jpg", "abc", "photos/"), file("b.jpg", "def", "more/")};
  const fake_result some = fake_check(
      [&] {
        fake_system changed = two;
        changed.files.push_back(
            file("list.txt", fake_run(two, {"photos/*"}).out + fake_run(two, {"more/*"}).out));
        changed.folders = {"more"};
        changed.files.erase(changed.files.begin());
        return changed;
      }(),
      {"list.txt"});
  EXPECT_EQ(some.out.substr(0, some.out.find('\n')), "photos/a.jpg  MISSING");
  EXPECT_EQ(some.err, "");
}

// A file line repeated in its block is the one file each time; a name
// MS-DOS printed with a dot for no extension is that name without it.
TEST(CheckNames, TakesARepeatedLineAndADotForNoExtension) {
  fake_system system = three_files();
  system.files.push_back(file("LONG", "long"));
  std::string listing = fake_run(system, {"*"}).out;
  const std::size_t b_line = listing.find("b.txt");
  listing.insert(b_line, listing.substr(b_line, listing.find('\n', b_line) + 1 - b_line));
  listing.replace(listing.find("LONG "), 5, "LONG.");
  system.files.push_back(file("list.txt", listing));
  const fake_result checked = fake_check(system, {"list.txt"});
  EXPECT_EQ(checked.status, 0) << listing;
  EXPECT_EQ(checked.out,
            "Checked 5: 5 OK, 0 CHANGED, 0 DAMAGED, 0 MISSING, 0 UNREADABLE; 0 without figures\n");
}

// Output lost while a file is read ends the check there: no other file
// is read for a report nobody gets.
TEST(CheckOutput, StopsReadingOnceTheOutputIsLost) {
  fake_system system;
  for (const char* name : {"a", "b", "c", "d"})
    system.files.push_back(file(name, std::string(10 * 20480, *name)));
  const fake_result checked = list_change_check(system, "*", [](fake_system& s) {
    for (fake_file& f : s.files) f.contents[0] = 'X';
    s.stdout_fails_at = 0;
    s.milliseconds_per_read = 400;
  });
  EXPECT_EQ(checked.status, 1);
  // The first file's 10 blocks, its verdict the first output; the second
  // file's only until that goes out, a second on.
  EXPECT_LE(checked.reads, 13u) << "read on after the output was lost";
}

TEST(CheckOutput, ALostOutputEndsTheCheckWithStatusOne) {
  const fake_result checked = list_change_check(three_files(), "*.txt", [](fake_system& s) {
    s.files.clear();
    s.stdout_fails_at = 10;
  });
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(checked.err.rfind("zepcheck: can't write the report: fake error 29\n", 0), 0u)
      << checked.err;
}

}  // namespace
