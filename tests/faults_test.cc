// SPDX-License-Identifier: MIT
// The built program under faults put in its way by the shim
// (fault_shim.cc): files that fail, change or turn into FIFOs, short
// reads, lost output, a folder out of the page cache. Nothing hangs,
// nothing lies.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "listing_fixture.h"

namespace {

// Runs the program over `folder` with `fault` (see fault_shim.cc) in force.
program_result zeplorn_with_fault(const std::string& fault, const temp_folder& folder,
                                  const std::string& pattern = "*.*") {
  // A sanitized program wants its runtime first among the libraries; the
  // shim comes first here, which is harmless.
  run_options options;
  options.environment = {"LD_PRELOAD=" ZEPLORN_FAULT_SHIM, "ZEPLORN_FAULT=" + fault,
                         "ASAN_OPTIONS=verify_asan_link_order=0"};
  return zeplorn({pattern}, folder.path(), options);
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

TEST_F(Faults, AFirstReadThatMayNotWaitFailsAsAReadWhereItIsNotUnsupported) {
  // The first file's: once such a read is found unsupported (as under
  // qemu-user), none is tried again.
  const std::string a_row = "a.txt         " + abc_row;
  struct {
    std::string fault;
    std::string a_line;
  } const cases[] = {
      {"nowait:a.txt:5", "Can't read a.txt\n"},  // EIO: the read failed
      {"nowait:a.txt:22", a_row},                // EINVAL: such reads are not supported
      {"nowait:a.txt:38", a_row},                // ENOSYS
  };
  for (const auto& c : cases) {
    const program_result result = zeplorn_with_fault(c.fault, folder);
    EXPECT_EQ(result.out, heading + c.a_line +
                              "b.bin               5000  03-15-91  14:05.30  0x1ABD04D4\n" +
                              "c.txt         " + abc_row)
        << c.fault;
    EXPECT_EQ(result.status, 0) << c.fault;
  }
}

TEST_F(Faults, EntriesOfNoKnownTypeAreLookedAtAndListed) {
  const program_result typed = zeplorn_with_fault("", folder);
  ASSERT_EQ(mkdir((folder / "d.dir").c_str(), 0755), 0);
  const program_result untyped = zeplorn_with_fault("untyped:.", folder);
  EXPECT_EQ(untyped.out, typed.out);
  EXPECT_EQ(untyped.status, 0);
}

// A tree whose entries say nothing of their kind walks as one whose
// entries do: its folders are not taken from the search's reading of them.
TEST_F(Faults, ATreeOfEntriesOfNoKnownTypeIsWalkedAsATypedOne) {
  ASSERT_EQ(mkdir((folder / "d.dir").c_str(), 0755), 0);
  write_file(folder / "d.dir/e.txt", "abc");
  const program_result typed = zeplorn_with_fault("", folder, "**/*");
  const program_result untyped = zeplorn_with_fault("untyped:.", folder, "**/*");
  EXPECT_NE(typed.out.find("Listing for d.dir/"), std::string::npos) << typed.out;
  EXPECT_EQ(untyped.out, typed.out);
}

// A folder that may be searched but not read (mode 711) still gives a
// name typed whole, looked at in that folder.
TEST_F(Faults, AFolderThatCannotBeReadGivesANameTypedWhole) {
  ASSERT_EQ(mkdir((folder / "sub").c_str(), 0755), 0);
  write_file(folder / "sub/a.txt", "abc");
  const program_result result = zeplorn_with_fault("unreadable:sub", folder, "sub/a.txt");
  EXPECT_EQ(result.out, "Listing for sub/\n" + heading + "a.txt         " + abc_row);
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
  // The same after a file larger than any read: what was read of it does
  // not count towards the next file's end.
  write_file(folder / "a.txt", patterned_bytes(300000));
  EXPECT_EQ(zeplorn_with_fault("trickle:b.bin:999", folder).out,
            heading + "a.txt             300000  03-15-91  14:05.30  0xF1FF4B76\n" +
                "b.bin               5000  03-15-91  14:05.30  0x1ABD04D4\n" + "c.txt         " +
                abc_row);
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

TEST_F(ReadAhead, OnlyAColdFolderIsReadAhead) {
  const std::string counted = folder.path() + ".count";
  for (const bool cold : {false, true}) {
    unlink(counted.c_str());
    run_options options;
    options.environment = {"LD_PRELOAD=" ZEPLORN_FAULT_SHIM, "ZEPLORN_COUNT=" + counted,
                           "ASAN_OPTIONS=verify_asan_link_order=0"};
    if (cold) options.environment.push_back("ZEPLORN_COLD=" + folder.path());
    EXPECT_EQ(zeplorn({"*"}, folder.path(), options).out, warm.out);
    struct stat count;
    const long long requests = stat(counted.c_str(), &count) == 0 ? count.st_size : 0;
    // Cold, the files after the first are asked for ahead of their reads.
    if (cold)
      EXPECT_GE(requests, 16);
    else
      EXPECT_EQ(requests, 0);
  }
  unlink(counted.c_str());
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

}  // namespace
