// SPDX-License-Identifier: MIT
// The POSIX find backend, through the search layer above it.
#include "search/file_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos_words.h"
#include "fixture.h"
#include "search/dos_time.h"

namespace {

// Every name a search for `pattern` reports, in order.
std::vector<std::string> all_matches(const std::string& pattern) {
  // The loop runs until next_match returns 0, which also leaves the search idle, so back-to-back
  // calls each start afresh.
  std::vector<std::string> names;
  find_record record;
  while (next_match(pattern.c_str(), &record)) names.push_back(record.name);
  return names;
}

// Each test gets a new folder holding entries of many kinds plus three plain files, with the zone
// pinned to UTC so that expected times don't depend on the machine.
class FileSearch : public testing::Test {
 protected:
  void SetUp() override {
    make_entries_of_every_kind(folder.path(), ".txt");
    write_file(folder / "b.txt", "b");
    write_file(folder / "A.TXT", "a");
    write_file(folder / "notes", "n");
  }

  scoped_time_zone utc{"UTC"};
  temp_folder folder;
};

TEST_F(FileSearch, ReportsMatchingFilesInByteOrderAndSkipsWhatIsNoFile) {
  // Names that cannot be looked at (dangling, loop) are reported, so that
  // their failure to open shows.
  EXPECT_EQ(all_matches(folder / "*.TXT"),
            (std::vector<std::string>{".hidden.txt", "A.TXT", "b.txt", "dangling.txt", "file.txt",
                                      "link.txt", "loop.txt"}));
  // `*.` takes only names without a dot, so every `.txt` entry drops out.
  EXPECT_EQ(all_matches(folder / "*."), (std::vector<std::string>{"notes"}));
}

TEST_F(FileSearch, NothingMatchingLeavesTheSearchIdle) {
  find_record record;
  // In turn: a name nothing has, a missing folder, an empty last component, and a drive prefix,
  // which is no drive here but part of the path.
  const std::string patterns[] = {folder / "*.none", folder / "missing/*.*", folder / "",
                                  "C:" + (folder / "*.*")};
  for (const std::string& pattern : patterns) {
    EXPECT_EQ(next_match(pattern.c_str(), &record), 0) << pattern;
    // Idle: the next call starts a search of its own pattern.
    EXPECT_EQ(all_matches(folder / "?.txt"), (std::vector<std::string>{"A.TXT", "b.txt"}))
        << pattern;
  }
}

TEST_F(FileSearch, AnActiveSearchIgnoresANewPatternAndAFinishedOneStartsAgain) {
  find_record record;
  const std::string pattern = folder / "?.txt";
  ASSERT_EQ(next_match(pattern.c_str(), &record), 1);
  EXPECT_STREQ(record.name, "A.TXT");
  // The search from the first call is still active, so this pattern is not looked at and the
  // second match comes back.
  ASSERT_EQ(next_match("no such pattern", &record), 1);
  EXPECT_STREQ(record.name, "b.txt");
  // This 0 ends the search; without it the next call would not start again at A.TXT.
  EXPECT_EQ(next_match(pattern.c_str(), &record), 0);
  ASSERT_EQ(next_match(pattern.c_str(), &record), 1);
  EXPECT_STREQ(record.name, "A.TXT");
  ASSERT_EQ(next_match(pattern.c_str(), &record), 1);
  EXPECT_STREQ(record.name, "b.txt");
  EXPECT_EQ(next_match(pattern.c_str(), &record), 0);
}

TEST_F(FileSearch, RecordsTheLastWriteTimeInLocalTime) {
  // The odd second is deliberate: MS-DOS time counts in steps of two seconds, so 57 is stored as
  // 56.
  write_file(folder / "time.dat", "t", utc_time(2024, 6, 1, 12, 34, 57));
  find_record record;
  ASSERT_EQ(next_match((folder / "time.dat").c_str(), &record), 1);
  EXPECT_EQ(record.date, dos_date_word(2024, 6, 1));
  EXPECT_EQ(record.time, dos_time_word(12, 34, 56));
  // The only match is already taken, so this call returns 0 and ends the search; the next one then
  // looks the file up anew in the other zone.
  EXPECT_EQ(next_match("", &record), 0);

  // EST5 has no daylight rule, so even in June it is five hours behind UTC: 12:34 becomes 7:34.
  const scoped_time_zone new_york{"EST5"};
  ASSERT_EQ(next_match((folder / "time.dat").c_str(), &record), 1);
  EXPECT_EQ(record.time, dos_time_word(7, 34, 56));
  EXPECT_EQ(next_match("", &record), 0);
}

}  // namespace
