// SPDX-License-Identifier: MIT
// The listing's rules on the fake system (tests/fake/fake_platform.h): each
// run on a fresh fake disk, in microseconds, with no disk of the machine's.
#include "listing.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "listing_heading.h"
#include "system_limits.h"

namespace {

// Expected on standard output; the hint about the arguments goes to standard error.
const std::string usage = "Usage: ZEPLORN [filename]\n";

// The line of a file of the fake's usual time, its name of twelve
// characters or fewer.
std::string row(const std::string& name, std::size_t length, const char* crc) {
  // The line is built by hand, not with format_file_line, so a mistake there cannot hide in the
  // expected text. Both paddings are unsigned subtractions: a name past twelve characters or a
  // length past ten digits would wrap to a huge count. For "a" and 3 they give eleven and nine
  // blanks.
  const std::string count = std::to_string(length);
  return name + std::string(12 - name.size(), ' ') + "  " + std::string(10 - count.size(), ' ') +
         count + "  03-15-91  14:05.30  " + crc + "\n";
}

// With every byte an 'a', the checksum depends on the length alone, so one value serves each file
// of three bytes, whatever its name.
fake_file file(const std::string& name, std::size_t length) {
  return {name, std::string(length, 'a')};
}

// The folder is two bytes short of `length`, and "/a" makes up the rest. At open_path_size - 1 the
// path and its closing NUL fill open_path_size bytes exactly; one byte more and the file is
// reported without an attempt to open it.
TEST(ListingRules, OpensAPathOfTheLongestLengthAndNotOneByteMore) {
  for (const std::size_t length : {open_path_size - 1, open_path_size}) {
    SCOPED_TRACE(length);
    const std::string folder(length - 2, 'd');
    fake_system system;
    system.folders = {folder};
    system.files = {file("a", 3)};
    const fake_result result = fake_run(system, {folder + "/*"});
    const bool fits = length < open_path_size;
    // Picks out the last line: the search for a newline starts before the final one, so it finds
    // the end of the line above.
    EXPECT_EQ(result.out.substr(result.out.rfind('\n', result.out.size() - 2) + 1),
              fits ? row("a", 3, "0xF007732D") : "Can't open a\n");
    EXPECT_EQ(result.opened,
              fits ? std::vector<std::string>{folder + "/a"} : std::vector<std::string>{});
  }
}

TEST(ListingRules, FollowsItsRulesOnTheFakeSystem) {
  // Each variant is named "b" and spoils one step of reading a file. The failure at 20480 leaves
  // as many bytes again unread, so a file cut off there must not pass for one that simply ended.
  fake_file cannot_open = file("b", 3), cannot_read = file("b", 5000), device = file("b", 3),
            read_to_a_block = file("b", 40960);
  cannot_open.cannot_open = true;
  cannot_read.read_fails_at = 1000;
  read_to_a_block.read_fails_at = 20480;
  // A device prints the same line as a file that cannot be opened, and only `opened` tells them
  // apart: the failed attempt is recorded there, while a device is not tried at all.
  device.device = true;
  const std::string a_line = row("a", 3, "0xF007732D");
  // A failed file leaves the status at 0, and the files after it must show their usual checksums,
  // so nothing summed before a failure may carry over.
  struct {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<fake_file> files;
    int status;
    std::string out;
    std::vector<std::string> opened;
  } const cases[] = {
      {"no argument", {}, {file("a", 3)}, 2, usage, {}},
      {"two arguments", {"*", "*"}, {file("a", 3)}, 2, usage, {}},
      {"nothing matches", {"*.none"}, {file("a", 3)}, 0, heading, {}},
      {"a bare pattern opens bare names",
       {"*"},
       {file("a", 3), file("c", 20480), file("d", 40961)},
       0,
       heading + a_line + row("c", 20480, "0x6D69D92A") + row("d", 40961, "0xCC677A96"),
       {"a", "c", "d"}},
      {"a directory is listed and opens each match under it",
       {"C:\\SRC\\*.*"},
       {file("a", 3)},
       0,
       "Listing for C:\\SRC\\\n" + heading + a_line,
       {"C:\\SRC\\a"}},
      {"a drive alone gives no Listing for line",
       {"C:*"},
       {file("a", 3)},
       0,
       heading + a_line,
       {"C:a"}},
      {"a file that cannot be opened keeps its place, and the next starts from 0",
       {"*"},
       {file("a", 3), cannot_open, file("c", 5000)},
       0,
       heading + a_line + "Can't open b\n" + row("c", 5000, "0x4CF45976"),
       {"a", "b", "c"}},
      {"a read that fails midway gives no figures",
       {"*"},
       {cannot_read, file("a", 3)},
       0,
       heading + "Can't read b\n" + a_line,
       {"b", "a"}},
      {"a read that fails at a block's end gives no figures",
       {"*"},
       {read_to_a_block},
       0,
       heading + "Can't read b\n",
       {"b"}},
      {"a device is never opened",
       {"*"},
       {device, file("a", 3)},
       0,
       heading + "Can't open b\n" + a_line,
       {"a"}},
  };
  for (const auto& c : cases) {
    fake_system system;
    system.files = c.files;
    // Set for all the cases alike, so that the patterns which name a folder or a drive have one to
    // search.
    system.folders = {"C:\\SRC", "C:"};
    const fake_result result = fake_run(system, c.arguments);
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(result.out, c.out) << c.what;
    EXPECT_EQ(result.opened, c.opened) << c.what;
    // Each file has to be closed before the next is opened, those whose reading failed included.
    EXPECT_LE(result.most_open, 1) << c.what;
  }
}

// Declared ahead because the next test builds a tree before the definition comes.
fake_file file_in(const std::string& folder, const std::string& name, std::size_t length);

TEST(ListingRules, LostOutputEndsTheRunWithStatusOne) {
  // Output fails within the heading, which is written before the search
  // starts: the search goes no further, and standard error says why.
  fake_system system;
  system.files = {file("a", 3), file("b", 3)};
  // The heading and its rule take 110 bytes, so byte 50 falls inside the first of the two lines.
  system.stdout_fails_at = 50;
  const fake_result result = fake_run(system, {"*"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, heading.substr(0, 50));
  EXPECT_EQ(result.err, "zeplorn: can't write the listing: fake error 29\n");
  EXPECT_TRUE(result.opened.empty());

  // Failing on a file's line, written as it ends since a second has gone
  // by: no later file is opened.
  system.stdout_fails_at = static_cast<long long>(heading.size()) + 10;
  system.milliseconds_per_open = 1000;
  const fake_result later = fake_run(system, {"*"});
  EXPECT_EQ(later.status, 1);
  // "a" is there because a file is opened and read before its line is written, so the lost output
  // shows only afterwards.
  EXPECT_EQ(later.opened, std::vector<std::string>{"a"});

  // In a tree, a folder's head comes with its first match: where it cannot
  // be written, that match is not opened either.
  fake_system tree;
  tree.tree = {"top/", "top/sub/"};
  tree.folders = {"top"};
  // Both folders hold a match, so a walk that went on after the failure would show up in `opened`.
  tree.files = {file_in("top/", "a", 3), file_in("top/sub/", "b", 3)};
  tree.stdout_fails_at = 0;
  const fake_result walked = fake_run(tree, {"top/**/*"});
  EXPECT_EQ(walked.status, 1);
  EXPECT_TRUE(walked.opened.empty());
}

// Where a tree matched nothing, its hints are those of the top folder's
// pattern, not of the last folder the walk searched.
TEST(TreeWalk, HintsOfATreeThatMatchedNothingSpeakOfItsTopFolder) {
  // In the top folder the pattern comes to top/sub, which is a folder and earns the hint. In the
  // last folder searched it would come to top/sub/sub, which does not exist.
  fake_system system;
  system.tree = {"top/", "top/sub/"};
  system.folders = {"top", "top/sub"};
  const fake_result result = fake_run(system, {"top/**/sub"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "zeplorn: top/sub is a folder; to list its files: zeplorn 'top/sub/*'\n");
}

// A pattern with a wildcard that matches nothing in a folder that can be searched gets no hint,
// while one whose folder is missing does. The message about two arguments comes here, apart from
// the usage line on standard output.
TEST(ListingRules, HintsGoToStandardErrorAfterTheListing) {
  fake_system system;
  system.files = {file("a", 3)};
  system.folders = {"sub"};
  struct {
    std::vector<std::string> arguments;
    std::string err;
  } const cases[] = {
      {{"a.txt", "b.txt"},
       "zeplorn: 2 arguments, but one pattern is taken; quote it so that the shell passes it "
       "whole, for example: zeplorn '*.txt'\n"},
      {{"sub"}, "zeplorn: sub is a folder; to list its files: zeplorn 'sub/*'\n"},
      {{"none/*"}, "zeplorn: can't search none/: fake error 18\n"},
      {{"-h"},
       "zeplorn: -h matched no file; zeplorn takes one file pattern and no options: see man "
       "zeplorn\n"},
      {{"*"}, ""},
      {{"*.none"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fake_run(system, c.arguments).err, c.err);
}

// A file of `length` bytes of 'a' in `folder`, as a pattern names it.
fake_file file_in(const std::string& folder, const std::string& name, std::size_t length) {
  // The folder is written as the `tree` lists write it, with its separator at the end, or empty
  // for the top folder of no name.
  fake_file made = file(name, length);
  made.folder = folder;
  return made;
}

TEST(TreeWalk, ListsEachFolderAsItsOwnListingWouldInTheSearchOrder) {
  // Different lengths give different checksums, so a file listed under the wrong folder shows in
  // its row as well as in its name.
  const std::string one = row("one.c", 1, "0xE8B7BE43"), two = row("two.c", 2, "0x078A19D7");
  struct {
    const char* what;
    const char* pattern;
    // The order is the one the search gives and is not sorted: the first case puts top/b/ before
    // top/a/, and the output follows it. A folder with no match, such as top/e/ there, prints
    // nothing.
    std::vector<std::string> tree;
    // What lies below an unreadable folder is not reached: top/a/x/ holds a match, but with top/a/
    // unreadable it is missing from the output.
    std::set<std::string> unreadable;
    std::vector<fake_file> files;
    std::string out;
  } const cases[] = {
      {"a folder's files, then each of its folders with those below it, as the search gives them",
       "top/**/*.c",
       {"top/b/", "top/a/", "top/a/x/", "top/e/"},
       {},
       {file_in("top/", "one.c", 1), file_in("top/b/", "two.c", 2), file_in("top/a/x/", "one.c", 1),
        file_in("top/e/", "one.txt", 1)},
       "Listing for top/\n" + heading + one + "Listing for top/b/\n" + heading + two +
           "Listing for top/a/x/\n" + heading + one},
      {"the top folder of no name has no Listing for line, and the system's separator follows "
       "each folder where the pattern gave none",
       "**\\*.c",
       {"sub/"},
       {},
       {file_in("", "one.c", 1), file_in("sub/", "two.c", 2)},
       heading + one + "Listing for sub/\n" + heading + two},
      {"each folder takes the separator the pattern used before **",
       "C:\\SRC\\**\\*.c",
       {"C:\\SRC\\A\\", "C:\\SRC\\A\\B\\"},
       {},
       {file_in("C:\\SRC\\A\\B\\", "two.c", 2)},
       "Listing for C:\\SRC\\A\\B\\\n" + heading + two},
      {"nothing matched anywhere: the top folder's listing",
       "top/**/*.zz",
       {"top/a/"},
       {},
       {file_in("top/a/", "one.c", 1)},
       "Listing for top/\n" + heading},
      {"a folder that cannot be read is named in its place, and the walk goes on",
       "top/**/*.c",
       {"top/a/", "top/a/x/", "top/b/"},
       {"top/a/"},
       {file_in("top/a/x/", "one.c", 1), file_in("top/b/", "two.c", 2)},
       "Listing for top/\n" + heading + "Can't list folder top/a/\n" + "Listing for top/b/\n" +
           heading + two},
      {"a top folder that cannot be read gets its heading alone: the hint says why",
       "top/**/*.c",
       {"top/a/"},
       {"top/"},
       {file_in("top/a/", "one.c", 1)},
       "Listing for top/\n" + heading},
      {"** anywhere but as the last folder is a folder's name, as before",
       "top/**b/*.c",
       {"top/**b/"},
       {},
       {file_in("top/**b/", "one.c", 1)},
       "Listing for top/**b/\n" + heading + one},
  };
  for (const auto& c : cases) {
    fake_system system;
    system.files = c.files;
    system.tree = c.tree;
    system.unreadable = c.unreadable;
    system.folders = {"top", "C:\\SRC"};
    const fake_result result = fake_run(system, {c.pattern});
    // A folder that cannot be read leaves the status at 0, even where it is the top one; the
    // output or the hint tells of it.
    EXPECT_EQ(result.status, 0) << c.what;
    EXPECT_EQ(result.out, c.out) << c.what;
  }
}

TEST(TreeWalk, WalksAFolderOfTheLongestPathAndNamesOneAByteLonger) {
  // The path of a folder, with the name pattern after it, as long as a
  // path opens, and a byte longer: folders of 199 bytes, and a last one
  // of what is left.
  for (const std::size_t length : {open_path_size - 1, open_path_size}) {
    SCOPED_TRACE(length);
    fake_system system;
    std::string deep = "top/";
    // Appends to `deep` and adds the result to the tree in one step, so every folder on the way
    // down is there to be walked. For a length of 260 it runs once, taking `deep` from 4 bytes to
    // 204.
    while (deep.size() + 200 + 1 < length)
      system.tree.push_back(deep += std::string(199, 'd') + "/");
    // Leaves `deep` one byte short of `length`, and the `*` of the pattern, or the name "a", is
    // that last byte. For 260 the folder's name is 54 letters and `deep` comes to 259.
    system.tree.push_back(deep += std::string(length - 2 - deep.size(), 'e') + "/");
    system.folders = {"top"};
    system.files = {file_in(deep, "a", 1)};
    const fake_result result = fake_run(system, {"top/**/*"});
    // The folders between hold no match and print nothing. Where the deepest is too long, no file
    // is listed at all, so the top folder's heading appears and the folder is named after it.
    EXPECT_EQ(result.out,
              length < open_path_size
                  ? "Listing for " + deep + "\n" + heading + row("a", 1, "0xE8B7BE43")
                  : "Listing for top/\n" + heading + "Can't list folder " + deep + "\n");
  }
}

}  // namespace
