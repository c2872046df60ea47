/*
 * Runs next_match against real entries in a temporary folder: files, a folder, a FIFO and symbolic
 * links. A call returns 1 with the record filled, or 0 when nothing is left, and search_active
 * tells which state the search is in. That state outlives a test, so each test drains its search
 * to the 0 before it ends.
 */
#include "search/file_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "search/dos_time.h"

namespace {

// Every name a search for `pattern` reports, in order, checking that the
// flag follows the search.
std::vector<std::string> all_matches(const std::string& pattern) {
  std::vector<std::string> names;
  find_record record;
  while (next_match(pattern.c_str(), &record)) {
    // Still set after the last name: only the call that returns 0 ends the search.
    EXPECT_TRUE(search_active);
    names.push_back(record.name);
  }
  EXPECT_FALSE(search_active);
  return names;
}

class FileSearch : public testing::Test {
 protected:
  void SetUp() override {
    // The zone belongs to the whole process and the last test changes it, so it is set afresh
    // here.
    setenv("TZ", "UTC", 1);
    tzset();
    write_file(folder / "b.txt", "b");
    write_file(folder / "A.TXT", "a");
    write_file(folder / ".hidden.txt", "h");
    write_file(folder / "notes", "n");
    ASSERT_EQ(mkdir((folder / "dir.txt").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((folder / "pipe.txt").c_str(), 0644), 0);
    ASSERT_EQ(symlink("b.txt", (folder / "link.txt").c_str()), 0);
    ASSERT_EQ(symlink("dir.txt", (folder / "dirlink.txt").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (folder / "dangling.txt").c_str()), 0);
  }

  temp_folder folder;
};

TEST_F(FileSearch, ReportsMatchingFilesInByteOrderAndSkipsWhatIsNoFile) {
  // Case is ignored in matching but not in order: '.' (2Eh), 'A' (41h), 'b' (62h). The dangling
  // link stays, so that its failure to open can be reported.
  EXPECT_EQ(all_matches(folder / "*.TXT"),
            (std::vector<std::string>{".hidden.txt", "A.TXT", "b.txt", "dangling.txt",
                                      "link.txt"}));
  EXPECT_EQ(all_matches(folder / "*."), (std::vector<std::string>{"notes"}));
}

TEST_F(FileSearch, NothingMatchingLeavesTheSearchIdle) {
  find_record record;
  const std::string patterns[] = {folder / "*.none", folder / "missing/*.*", folder / "",
                                  "C:" + (folder / "*.*")};
  for (const std::string& pattern : patterns) {
    EXPECT_EQ(next_match(pattern.c_str(), &record), 0) << pattern;
    EXPECT_FALSE(search_active);
  }
}

TEST_F(FileSearch, AnActiveSearchIgnoresANewPatternAndAFinishedOneStartsAgain) {
  find_record record;
  const std::string pattern = folder / "?.txt";
  ASSERT_EQ(next_match(pattern.c_str(), &record), 1);
  EXPECT_STREQ(record.name, "A.TXT");
  // The search for "?.txt" is still active, so this pattern is not looked at.
  ASSERT_EQ(next_match("no such pattern", &record), 1);
  EXPECT_STREQ(record.name, "b.txt");
  EXPECT_EQ(next_match(pattern.c_str(), &record), 0);
  EXPECT_FALSE(search_active);
  ASSERT_EQ(next_match(pattern.c_str(), &record), 1);
  EXPECT_STREQ(record.name, "A.TXT");
  ASSERT_EQ(next_match(pattern.c_str(), &record), 1);
  EXPECT_STREQ(record.name, "b.txt");
  EXPECT_EQ(next_match(pattern.c_str(), &record), 0);
}

TEST_F(FileSearch, RecordsTheLastWriteTimeInLocalTime) {
  write_file(folder / "time.dat", "t", utc_time(2024, 6, 1, 12, 34, 57));
  find_record record;
  ASSERT_EQ(next_match((folder / "time.dat").c_str(), &record), 1);
  EXPECT_EQ(record.date, (44 << 9) | (6 << 5) | 1);
  // Seconds are kept in steps of two: 57 / 2 gives 28.
  EXPECT_EQ(record.time, (12 << 11) | (34 << 5) | 28);
  // Drains the search; otherwise the next call would continue it.
  EXPECT_EQ(next_match("", &record), 0);

  // Five hours behind UTC: 12:34 becomes 7:34.
  setenv("TZ", "EST5", 1);
  tzset();
  ASSERT_EQ(next_match((folder / "time.dat").c_str(), &record), 1);
  EXPECT_EQ(record.time, (7 << 11) | (34 << 5) | 28);
  EXPECT_EQ(next_match("", &record), 0);
}

}  // namespace
