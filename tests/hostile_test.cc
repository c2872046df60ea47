// SPDX-License-Identifier: MIT
// The built program under faults, hostile names and patterns, and scale:
// nothing hangs, nothing lies, nothing leaks.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "listing_fixture.h"

namespace {

// Runs the program over `folder` with `fault` (see fault_shim.cc) in force.
program_result zeplorn_with_fault(const std::string& fault, const temp_folder& folder) {
  // A sanitized program wants its runtime first among the libraries; the
  // shim comes first here, which is harmless.
  run_options options;
  options.environment = {"LD_PRELOAD=" ZEPLORN_FAULT_SHIM, "ZEPLORN_FAULT=" + fault,
                         "ASAN_OPTIONS=verify_asan_link_order=0"};
  return zeplorn({"*.*"}, folder.path(), options);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

class Faults : public testing::Test {
 protected:
  void SetUp() override {
    write_file(folder / "a.txt", "abc");
    write_file(folder / "b.bin", patterned_bytes(5000));
    write_file(folder / "c.txt", "abc");
  }
  temp_folder folder;
};

TEST_F(Faults, AFileThatCannotBeOpenedOrReadGetsItsLineAndTheNextStartsAfresh) {
  struct {
    std::string fault;
    std::string b_line;
  } const cases[] = {
      {"open:b.bin", "Can't open b.bin\n"},
      {"vanish:b.bin", "Can't open b.bin\n"},  // gone between the search and the open
      {"read:b.bin:1000", "Can't read b.bin\n"},
      {"read:b.bin:0", "Can't read b.bin\n"},
  };
  for (const auto& c : cases) {
    write_file(folder / "b.bin", patterned_bytes(5000));
    const program_result result = zeplorn_with_fault(c.fault, folder);
    EXPECT_EQ(result.out,
              heading + "a.txt         " + abc_row + c.b_line + "c.txt         " + abc_row)
        << c.fault;
    EXPECT_EQ(result.err, "") << c.fault;
    EXPECT_EQ(result.status, 0) << c.fault;
  }
}

TEST_F(Faults, AFileThatBecomesAFifoBeforeItsOpenIsNotWaitedOn) {
  const program_result result = zeplorn_with_fault("fifo:b.bin", folder);
  EXPECT_EQ(result.out, heading + "a.txt         " + abc_row + "Can't open b.bin\n" +
                            "c.txt         " + abc_row);
  EXPECT_EQ(result.status, 0);
}

TEST_F(Faults, ShortReadsBeforeTheEndAreNotTakenForIt) {
  const std::string whole = heading + "a.txt         " + abc_row +
                            "b.bin               5000  03-15-91  14:05.30  0x1ABD04D4\n" +
                            "c.txt         " + abc_row;
  EXPECT_EQ(zeplorn_with_fault("read:nothing.at.all:0", folder).out, whole);
  EXPECT_EQ(zeplorn_with_fault("trickle:b.bin:999", folder).out, whole);
  EXPECT_EQ(zeplorn_with_fault("unsized:b.bin:999", folder).out, whole);
}

TEST_F(Faults, OutputThatFailsMidwayEndsTheRunWithStatusOne) {
  const program_result result = zeplorn_with_fault("write::100", folder);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "zeplorn: can't write the listing: Input/output error\n");
  EXPECT_EQ(result.out, heading.substr(0, 100));
}

TEST(ChangingFiles, AFileThatShrinksOrGrowsWhileReadListsTheBytesRead) {
  temp_folder folder;
  // Larger than one read, so that the change falls between two reads.
  write_file(folder / "big.bin", patterned_bytes(600000));
  program_result result = zeplorn_with_fault("shrink:big.bin:300000", folder);
  EXPECT_EQ(result.out, heading + "big.bin           300000  03-15-91  14:05.30  0xF1FF4B76\n");
  EXPECT_EQ(result.status, 0);

  write_file(folder / "big.bin", patterned_bytes(300000));
  result = zeplorn_with_fault("grow:big.bin:100000", folder);
  EXPECT_EQ(result.out, heading + "big.bin           400000  03-15-91  14:05.30  0x5FD161FC\n");
  EXPECT_EQ(result.status, 0);
}

// Runs the program over `folder` as if none of its files were in memory,
// with `fault` in force too where it is not empty, and at most
// `open_files` descriptors where that is not 0.
program_result zeplorn_cold(const temp_folder& folder, const std::string& fault = "",
                            unsigned long open_files = 0) {
  run_options options;
  options.environment = {"LD_PRELOAD=" ZEPLORN_FAULT_SHIM, "ZEPLORN_COLD=" + folder.path(),
                         "ZEPLORN_FAULT=" + fault, "ASAN_OPTIONS=verify_asan_link_order=0"};
  options.open_file_limit = open_files;
  return zeplorn({"*"}, folder.path(), options);
}

// A folder of 60 files, g10 to g69, of 1 to some 30,000 bytes.
class ReadAhead : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 10; i < 70; ++i) {
      // Built by appending, which GCC 12 for ARM64 does not take for an
      // overlapping copy.
      std::string name = "g";
      name += std::to_string(i);
      write_file(folder / name, patterned_bytes(1 + static_cast<std::size_t>(i * i * 7)));
    }
    ASSERT_EQ(mkfifo((folder / "g15.fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("g20", (folder / "g20.link").c_str()), 0);
    warm = zeplorn({"*"}, folder.path());
    ASSERT_EQ(warm.status, 0);
  }

  // The warm listing with the line of `name` made `line`.
  std::string warm_with(const std::string& name, const std::string& line) const {
    std::string out = warm.out, key = "\n";
    key += name;
    key += ' ';
    const std::size_t start = out.find(key) + 1;
    return out.replace(start, out.find('\n', start) + 1 - start, line);
  }

  temp_folder folder;
  program_result warm;
};

TEST_F(ReadAhead, AColdFolderListsAsAWarmOne) {
  // The descriptors allowed: plenty, few (read ahead less deep), and too
  // few to read ahead at all.
  for (const unsigned long open_files : {0ul, 40ul, 12ul}) {
    const program_result cold = zeplorn_cold(folder, "", open_files);
    EXPECT_EQ(cold.out, warm.out) << open_files;
    EXPECT_EQ(cold.status, 0) << open_files;
  }
}

TEST_F(ReadAhead, AFileThatChangesWhileOpenedAheadListsAsOpenedOrNotAtAll) {
  struct {
    std::string fault;
    std::string line;  // of g40, whose open (ahead) the fault strikes
  } const cases[] = {
      {"fifo:g40", "Can't open g40\n"},    // turned into a FIFO: never waited on
      {"vanish:g40", "Can't open g40\n"},  // removed
      {"open:g40", "Can't open g40\n"},    // may not be read, among files that may
      {"replace:g40", ""},                 // replaced once open: the file opened
  };
  for (const auto& c : cases) {
    unlink((folder / "g40").c_str());  // a FIFO, it may be, from the case before
    write_file(folder / "g40", patterned_bytes(1 + 40 * 40 * 7));
    const program_result cold = zeplorn_cold(folder, c.fault);
    EXPECT_EQ(cold.out, c.line.empty() ? warm.out : warm_with("g40", c.line)) << c.fault;
    EXPECT_EQ(cold.status, 0) << c.fault;
  }
}

// The name of a file of the scale tests: f and its number. Built by
// appending, which GCC 12 for ARM64 does not take for an overlapping copy.
std::string file_name(int number) {
  std::string name = "f";
  name += std::to_string(number);
  return name;
}

TEST(Scale, TwoHundredThousandFilesListInOrderWithMemoryForTheirNamesOnly) {
  temp_folder folder;
  constexpr int count = 200000;
  // Named f1000000 on, so that byte order is number order, and created in
  // an order unlike it.
  for (int i = 0; i < count; ++i) {
    const std::string name = file_name(1000000 + (i * 7919) % count);
    const int descriptor = open((folder / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
  }
  // A child's peak memory counts its parent's at the fork, so a run over no
  // files measures what is not the listing's own.
  const long baseline_kib = zeplorn({"none.*"}, folder.path()).peak_memory_kib;
  const program_result result = zeplorn({"*"}, folder.path());
  ASSERT_EQ(result.status, 0);
  const std::vector<std::string> lines = lines_of(result.out);
  ASSERT_EQ(lines.size(), count + 2u);
  for (int i = 0; i < count; ++i)
    ASSERT_EQ(lines[i + 2].substr(0, 9), file_name(1000000 + i) + " ") << "line " << i + 3;
  // The names take under 3 MiB; anything kept per file beyond them, or any
  // file's contents, would show.
  EXPECT_LT(result.peak_memory_kib - baseline_kib, 16 * 1024);
}

TEST(Scale, EveryFileIsClosedBeforeTheNextOpens) {
  temp_folder folder;
  for (int i = 0; i < 1000; ++i) write_file(folder / file_name(1000 + i), "abc");
  run_options options;
  options.open_file_limit = 16;
  const program_result result = zeplorn({"*"}, folder.path(), options);
  EXPECT_EQ(result.status, 0);
  const std::vector<std::string> lines = lines_of(result.out);
  ASSERT_EQ(lines.size(), 1002u);
  for (std::size_t i = 2; i < lines.size(); ++i)
    EXPECT_EQ(lines[i] + "\n", file_name(998 + i) + "         " + abc_row);
}

TEST(Scale, AFileOfMoreThanFourGibibytesListsItsWholeLength) {
  temp_folder folder;
  const std::string path = folder / "sparse.bin";
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(ftruncate(descriptor, 4294967299LL), 0);  // holes: no disk is used
  close(descriptor);
  set_file_time(path, default_file_time());
  const program_result result = zeplorn({"*.*"}, folder.path());
  EXPECT_EQ(result.out, heading + "sparse.bin    4294967299  03-15-91  14:05.30  0x2144DF1C\n");
  EXPECT_EQ(result.status, 0);
}

TEST(HostilePatterns, ManyStarsAgainstLongNamesFinishAndMatchRightly) {
  temp_folder folder;
  for (std::size_t length = 200; length <= 255; ++length)
    write_file(folder / std::string(length, 'a'), "abc");
  const std::string match = std::string(254, 'a') + "b";
  write_file(folder / match, "abc");
  const program_result result = zeplorn({"*a*a*a*a*a*a*a*a*a*a*b"}, folder.path());
  EXPECT_EQ(result.out, heading + match + "  " + abc_row);
  EXPECT_EQ(result.status, 0);
}

TEST(Reader, ALargeFileLeavesNothingBehindForTheNext) {
  // Files past, at and under the reader's 256 KiB chunk, one after the
  // other: each starts from a reader of its own.
  temp_folder folder;
  write_file(folder / "a.big", patterned_bytes(300000));
  write_file(folder / "b.txt", "abc");
  write_file(folder / "c.big", patterned_bytes(262144));
  write_file(folder / "d.txt", "abc");
  const program_result result = zeplorn({"*"}, folder.path());
  EXPECT_EQ(result.out, heading + "a.big             300000  03-15-91  14:05.30  0xF1FF4B76\n" +
                            "b.txt         " + abc_row +
                            "c.big             262144  03-15-91  14:05.30  0x38A7EB93\n" +
                            "d.txt         " + abc_row);
}

TEST(HostileNames, NamesThatLookLikePathsAreTheirOwnFiles) {
  // Links to a device and to a FIFO are never opened; a name that looks
  // like a drive or begins with a backslash is a plain name.
  temp_folder folder;
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/null", (folder / "devlink").c_str()), 0);
  ASSERT_EQ(symlink("fifo", (folder / "fifolink").c_str()), 0);
  write_file(folder / "C:abc", "abc");
  write_file(folder / "\\abc", "abc");
  EXPECT_EQ(zeplorn({"*"}, folder.path()).out,
            heading + "C:abc         " + abc_row + "\\abc          " + abc_row);
}

TEST(HostileNames, EveryNameListsAndPrintsSafely) {
  temp_folder folder;
  struct {
    std::string name;
    std::string printed;  // with its padding and the gap after it
  } const cases[] = {
      {"-rf", "-rf           "},  // not an option: there are none
      {"\x1b]0;owned\x07", "?]0;owned?    "},
      {"\xff\xfe invalid", "?? invalid    "},  // not UTF-8: a '?' a byte
      {"new\nline", "new?line      "},
      {"tab\there", "tab?here      "},
      {"two  spaces", "two  spaces   "},
      {std::string(255, 'z'), std::string(255, 'z') + "  "},
  };
  std::string expected = heading;
  std::vector<std::pair<std::string, std::string>> sorted;
  for (const auto& c : cases) {
    write_file(folder / c.name, "abc");
    sorted.emplace_back(c.name, c.printed);
  }
  std::sort(sorted.begin(), sorted.end());
  for (const auto& [name, printed] : sorted) expected += printed + abc_row;
  const program_result result = zeplorn({"*"}, folder.path());
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(zeplorn({"-r*"}, folder.path()).out, heading + "-rf           " + abc_row);
}

}  // namespace
