// SPDX-License-Identifier: MIT
// The built program at scale: many files, one open at a time, files past
// 4 GiB, and a reader that carries nothing from one file to the next.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "listing_fixture.h"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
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

}  // namespace
