// SPDX-License-Identifier: MIT
// The built program's hints: one line on standard error where nothing was
// listed and the reason is not plain, with standard output and the exit
// status as they always were.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "listing_fixture.h"

namespace {

const std::string usage = "Usage: ZEPLORN [filename]\n";

struct hint_case {
  std::vector<std::string> arguments;
  std::string fault;  // for fault_shim.cc, when not empty
  std::string out;
  int status;
  std::string err;
};

// A folder holding a.txt, b.txt, sub/x.txt, a plain file f, a folder and
// files whose names look like drives, a file whose name holds a
// backslash, a folder whose name holds a single quote, a FIFO and a
// socket.
class Hints : public testing::Test {
 protected:
  void SetUp() override {
    write_file(folder / "a.txt", "abc");
    write_file(folder / "b.txt", "abc");
    write_file(folder / "f", "abc");
    ASSERT_EQ(mkdir((folder / "sub").c_str(), 0755), 0);
    write_file(folder / "sub/x.txt", "abc");
    ASSERT_EQ(mkdir((folder / "s\x1b[2Jd").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder / "C:").c_str(), 0755), 0);
    write_file(folder / "x:y", "abc");
    write_file(folder / "C:x", "abc");
    write_file(folder / "back\\slash", "abc");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0644), 0);
    ASSERT_EQ(mkdir((folder / "it's").c_str(), 0755), 0);
    // A socket: bound, then its descriptor closed, it stays as a name.
    const int unix_socket = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder / "sock";
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(unix_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(unix_socket);
  }

  void check(const hint_case& c) {
    run_options options;
    if (!c.fault.empty()) {
#ifdef ZEPLORN_FAULT_SHIM
      options.environment = {"LD_PRELOAD=" ZEPLORN_FAULT_SHIM, "ZEPLORN_FAULT=" + c.fault,
                             "ASAN_OPTIONS=verify_asan_link_order=0"};
#else
      return;  // faults are put under the program on Linux alone
#endif
    }
    const program_result result = zeplorn(c.arguments, folder.path(), options);
    const std::string what = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(result.out, c.out) << what;
    EXPECT_EQ(result.status, c.status) << what;
    EXPECT_EQ(result.err, c.err) << what;
  }

  temp_folder folder;
};

TEST_F(Hints, SayWhyNothingWasListed) {
  const std::string drive = "zeplorn: ";
  const std::string here = " begins with a drive, and drives name nothing on this system; for the ";
  const std::string reach = " of that name here: zeplorn ";
  const std::string quote_it =
      " arguments, but one pattern is taken; quote it so that the shell passes it whole, "
      "for example: zeplorn ";
  const hint_case cases[] = {
      // The shell expanded the pattern: one extension, several, a control
      // character in the extension.
      {{"a.txt", "b.txt"}, "", usage, 2, "zeplorn: 2" + quote_it + "'*.txt'\n"},
      {{"a.txt", "b.c", "f"}, "", usage, 2, "zeplorn: 3" + quote_it + "'*.*'\n"},
      {{"a.txt", "b.c"}, "", usage, 2, "zeplorn: 2" + quote_it + "'*.*'\n"},
      {{"a.c", "b.c", "d.txt"}, "", usage, 2, "zeplorn: 3" + quote_it + "'*.*'\n"},
      {{"a.t\x1bx", "b.t\x1bx"}, "", usage, 2, "zeplorn: 2" + quote_it + "'*.*'\n"},
      // One extension but a name without one; extensions that are empty,
      // hold a separator or a blank.
      {{"a.txt", "b.txt", "f"}, "", usage, 2, "zeplorn: 3" + quote_it + "'*.*'\n"},
      {{"a.", "b."}, "", usage, 2, "zeplorn: 2" + quote_it + "'*.*'\n"},
      {{"x.d\\a", "y.d\\a"}, "", usage, 2, "zeplorn: 2" + quote_it + "'*.*'\n"},
      {{"a.t x", "b.t x"}, "", usage, 2, "zeplorn: 2" + quote_it + "'*.*'\n"},
      // The names' folder is kept, so that the example lists them; names
      // in several folders get no example.
      {{"sub/a.txt", "sub/b.txt"}, "", usage, 2, "zeplorn: 2" + quote_it + "'sub/*.txt'\n"},
      {{"/u/it's/a.c", "/u/it's/b.c"},
       "",
       usage,
       2,
       "zeplorn: 2" + quote_it + "'/u/it'\\''s/*.c'\n"},
      // A single quote: an extension holding one is left out of the
      // example, a folder's is quoted as sh reads it.
      {{"a.it's", "b.it's"}, "", usage, 2, "zeplorn: 2" + quote_it + "'*.*'\n"},
      {{"it's"},
       "",
       heading,
       0,
       "zeplorn: it's is a folder; to list its files: zeplorn 'it'\\''s/*'\n"},
      {{"a.txt", "sub/x.txt"},
       "",
       usage,
       2,
       "zeplorn: 2 arguments, but one pattern is taken; quote it so that the shell passes it "
       "whole\n"},
      // A folder named alone, as DIR would take it.
      {{"sub"}, "", heading, 0, "zeplorn: sub is a folder; to list its files: zeplorn 'sub/*'\n"},
      // Named with either separator at its end, it takes only the star.
      {{"sub/"},
       "",
       "Listing for sub/\n" + heading,
       0,
       "zeplorn: sub/ is a folder; to list its files: zeplorn 'sub/*'\n"},
      {{"sub\\"},
       "",
       "Listing for sub\\\n" + heading,
       0,
       "zeplorn: sub\\ is a folder; to list its files: zeplorn 'sub\\*'\n"},
      // A folder whose files cannot be listed: the example would fail.
      {{"sub"},
       "unreadable:sub",
       heading,
       0,
       "zeplorn: sub is a folder, and its files can't be listed: Permission denied\n"},
      {{"s\x1b[2Jd"},
       "",
       heading,
       0,
       "zeplorn: s?[2Jd is a folder; to list its files: zeplorn 's?[2Jd/*'\n"},
      // A folder that cannot be searched, and why.
      {{"subb/*"},
       "",
       "Listing for subb/\n" + heading,
       0,
       "zeplorn: can't search subb/: No such file or directory\n"},
      {{"f/*"}, "", "Listing for f/\n" + heading, 0, "zeplorn: can't search f/: Not a directory\n"},
      {{"~/*"},
       "",
       "Listing for ~/\n" + heading,
       0,
       "zeplorn: can't search ~/: No such file or directory; the shell expands ~ only outside "
       "quotes\n"},
      // The current folder, named by no prefix at all.
      {{"*"}, "unreadable:.", heading, 0, "zeplorn: can't search .: Permission denied\n"},
      {{"sub/*"},
       "unreadable:sub",
       "Listing for sub/\n" + heading,
       0,
       "zeplorn: can't search sub/: Permission denied\n"},
      // ** only as a pattern's last folder lists a tree; elsewhere it is a
      // folder's name, which is not here.
      {{"sub/**x/*.txt"},
       "",
       "Listing for sub/**x/\n" + heading,
       0,
       "zeplorn: ** stands for a folder and every folder below it only as the last folder of a "
       "pattern, as in 'src/**/*.c'\n"},
      // A tree where nothing matched: the top folder's hints.
      {{"none/**/*.txt"},
       "",
       "Listing for none/\n" + heading,
       0,
       "zeplorn: can't search none/: No such file or directory\n"},
      // Options, which there are none of.
      {{"--help"},
       "",
       heading,
       0,
       "zeplorn: --help matched no file; zeplorn takes one file pattern and no options: see man "
       "zeplorn\n"},
      {{"-"},
       "",
       heading,
       0,
       "zeplorn: - matched no file; zeplorn takes one file pattern and no options: see man "
       "zeplorn\n"},
      // A drive, which names nothing here: the file or folder of its name
      // that is here, and how to reach it.
      {{"C:*.*"},
       "",
       heading,
       0,
       drive + "C:*.*" +
           " begins with a drive, and drives name nothing on this system; for the "
           "files it matches here: zeplorn './C:*.*'\n"},
      {{"D:*"},
       "",
       heading,
       0,
       "zeplorn: D:* begins with a drive, and drives name nothing on this system\n"},
      {{"C:"}, "", heading, 0, drive + "C:" + here + "folder" + reach + "'./C:/*'\n"},
      {{"C:/*.c"},
       "",
       "Listing for C:/\n" + heading,
       0,
       drive + "C:/*.c" + here + "folder" + reach + "'./C:/*.c'\n"},
      {{"x:y"}, "", heading, 0, drive + "x:y" + here + "file" + reach + "'./x:y'\n"},
      // A backslash separates folders, but is a character of this
      // system's names: ? reaches the file.
      {{"back\\slash"},
       "",
       "Listing for back\\\n" + heading,
       0,
       "zeplorn: \\ separates folders in a pattern; for the file back\\slash here: zeplorn "
       "'back?slash'\n"},
      // What is never read, named alone.
      {{"fifo"}, "", heading, 0, "zeplorn: fifo is a FIFO, and zeplorn never reads one\n"},
      {{"sock"},
       "",
       heading,
       0,
       "zeplorn: sock is not a regular file, and zeplorn never reads one\n"},
      {{"/dev/null"},
       "",
       "Listing for /dev/\n" + heading,
       0,
       "zeplorn: /dev/null is a device, and zeplorn never reads one\n"},
      // No hint: no argument, a wildcard that matches nothing, a listing.
      {{}, "", usage, 2, ""},
      {{"*.none"}, "", heading, 0, ""},
      {{"f"}, "", heading + "f             " + abc_row, 0, ""},
      {{"sub/*"}, "", "Listing for sub/\n" + heading + "x.txt         " + abc_row, 0, ""},
  };
  for (const hint_case& c : cases) check(c);
}

TEST_F(Hints, AnExactNameInAFolderThatCannotBeReadIsStillFound) {
  const hint_case cases[] = {
      {{"sub/x.txt"},
       "unreadable:sub",
       "Listing for sub/\n" + heading + "x.txt         " + abc_row,
       0,
       ""},
      // Without the folder's names, case cannot be ignored: the hint says
      // why the folder's names were out of reach.
      {{"sub/X.TXT"},
       "unreadable:sub",
       "Listing for sub/\n" + heading,
       0,
       "zeplorn: can't search sub/: Permission denied\n"},
      {{"sub/none"},
       "unreadable:sub",
       "Listing for sub/\n" + heading,
       0,
       "zeplorn: can't search sub/: Permission denied\n"},
  };
  for (const hint_case& c : cases) check(c);
}

}  // namespace
