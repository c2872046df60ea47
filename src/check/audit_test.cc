// SPDX-License-Identifier: MIT
// The audit on the fake system: a tree listed by the real listing, its
// files then added, renamed, moved or damaged as a case says, and the
// check run with the listing and the pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "fake_platform.h"
#include "platform.h"

namespace {

fake_file file(const std::string& name, const std::string& contents, const std::string& folder) {
  fake_file made{name, contents};
  made.folder = folder;
  return made;
}

// A tree of two folders: top/ with a, b and twin, top/sub/ with c and
// its own twin, the twins alike.
fake_system tree() {
  fake_system system;
  system.tree = {"top/", "top/sub/"};
  system.files = {file("a", "alpha", "top/"), file("b", "bravo", "top/"),
                  file("twin", "same", "top/"), file("c", "charlie", "top/sub/"),
                  file("twin2", "same", "top/sub/")};
  return system;
}

fake_file& at(fake_system& system, const std::string& path) {
  return *std::find_if(system.files.begin(), system.files.end(),
                       [&](const fake_file& f) { return f.folder + f.name == path; });
}

void move(fake_system& system, const std::string& from, const std::string& folder,
          const std::string& name) {
  fake_file& moved = at(system, from);
  moved.folder = folder;
  moved.name = name;
}

// The tree listed with `pattern`, changed by `change`, the listing saved
// as list.txt in the current folder; the audit of it with `audited`.
fake_result audit(fake_system system, const std::function<void(fake_system&)>& change,
                  const std::string& pattern = "top/**/*", std::string audited = "") {
  const fake_result listed = fake_run(system, {pattern});
  EXPECT_EQ(listed.status, 0);
  change(system);
  system.files.push_back(file("list.txt", listed.out, ""));
  return fake_check(system, {"list.txt", audited.empty() ? pattern : audited});
}

std::string summary(int ok, int missing, int moved, int added, int damaged = 0) {
  return "Checked " + std::to_string(ok + missing + moved + added + damaged) + ": " +
         std::to_string(ok) + " OK, 0 CHANGED, " + std::to_string(damaged) + " DAMAGED, " +
         std::to_string(missing) + " MISSING, 0 UNREADABLE, " + std::to_string(moved) + " MOVED, " +
         std::to_string(added) + " NEW; 0 without figures\n";
}

TEST(AuditVerdicts, TellsWhatWasAddedAndWhatMoved) {
  struct {
    const char* what;
    std::function<void(fake_system&)> change;
    int status;
    std::string out;
  } const cases[] = {
      {"as listed", [](fake_system&) {}, 0, summary(5, 0, 0, 0)},
      {"renamed within its folder", [](fake_system& s) { move(s, "top/a", "top/", "a2"); }, 1,
       "top/a  MOVED  top/a2\n" + summary(4, 0, 1, 0)},
      {"moved to another folder", [](fake_system& s) { move(s, "top/b", "top/sub/", "b"); }, 1,
       "top/b  MOVED  top/sub/b\n" + summary(4, 0, 1, 0)},
      {"its folder renamed",
       [](fake_system& s) {
         s.tree = {"top/", "top/new/"};
         move(s, "top/sub/c", "top/new/", "c");
         move(s, "top/sub/twin2", "top/new/", "twin2");
       },
       1,
       "top/sub/c  MOVED  top/new/c\ntop/sub/twin2  MOVED  top/new/twin2\n" + summary(3, 0, 2, 0)},
      {"added in a listed folder and in a new one, after the listed files",
       [](fake_system& s) {
         s.tree = {"top/", "top/sub/", "top/sub/more/"};
         s.files.insert(s.files.begin(), file("fresh", "fresh", "top/"));
         s.files.push_back(file("deep", "deep", "top/sub/more/"));
         at(s, "top/b").contents = "BRAVO";
       },
       1,
       "top/b  DAMAGED  CRC-32 0x099BB889 -> 0xFECF7A39\ntop/fresh  NEW\ntop/sub/more/deep  NEW\n" +
           summary(4, 0, 0, 2, 1)},
      {"moved and damaged: missing, and its copy new",
       [](fake_system& s) {
         move(s, "top/a", "top/sub/", "a");
         at(s, "top/sub/a").contents = "alphA";
       },
       1, "top/a  MISSING\ntop/sub/a  NEW\n" + summary(4, 1, 0, 1)},
      {"a file of two listed alike moved: the first listed takes the first found",
       [](fake_system& s) {
         move(s, "top/twin", "top/", "x");
         move(s, "top/sub/twin2", "top/", "y");
       },
       1, "top/twin  MOVED  top/x\ntop/sub/twin2  MOVED  top/y\n" + summary(3, 0, 2, 0)},
      {"three new files of one length, the moved one between the others",
       [](fake_system& s) {
         s.files.insert(s.files.begin(), file("n1", "omega", "top/"));
         move(s, "top/a", "top/", "m");
         s.files.push_back(file("n3", "gamma", "top/"));
       },
       1, "top/a  MOVED  top/m\ntop/n1  NEW\ntop/n3  NEW\n" + summary(4, 0, 1, 2)},
      {"gone, and a new file of its length that is another",
       [](fake_system& s) {
         move(s, "top/a", "top/", "gone");
         at(s, "top/gone").contents = "omega";
       },
       1, "top/a  MISSING\ntop/gone  NEW\n" + summary(4, 1, 0, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fake_result checked = audit(tree(), c.change);
    EXPECT_EQ(checked.status, c.status) << checked.err;
    EXPECT_EQ(checked.out, c.out);
    EXPECT_EQ(checked.err, "");
  }
}

// Only a file whose length a gone file has is read, and only until one
// is found whole: the others' figures could change no verdict, not even
// one 16 bytes longer, which the table by size keeps beside it.
TEST(AuditVerdicts, ReadsOnlyNewFilesOfAGoneFilesLength) {
  const auto moved = [](fake_system& s) { move(s, "top/a", "top/", "a2"); };
  const fake_result alone = audit(tree(), moved);
  const fake_result checked = audit(tree(), [&](fake_system& s) {
    moved(s);
    s.files.insert(s.files.begin(), file("long new file", "twenty-one bytes long", "top/"));
    s.files.push_back(file("short", "five!", "top/"));
  });
  EXPECT_EQ(checked.out,
            "top/a  MOVED  top/a2\ntop/long new file  NEW\ntop/short  NEW\n" + summary(4, 0, 1, 2));
  EXPECT_EQ(checked.reads, alone.reads);
}

// What the pattern does not match is never new; a name the listing gives
// without figures is listed; the listing itself is none of its files.
TEST(AuditVerdicts, NewIsOnlyWhatThePatternMatchesAndTheListingLeftOut) {
  fake_system system = tree();
  at(system, "top/b").cannot_open = true;
  const fake_result checked = audit(
      system,
      [](fake_system& s) {
        at(s, "top/b").cannot_open = false;
        s.files.push_back(file("notes.txt", "text", "top/"));
      },
      "top/**/*", "top/**/?");
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_EQ(checked.out,
            "Checked 4: 4 OK, 0 CHANGED, 0 DAMAGED, 0 MISSING, 0 UNREADABLE, 0 MOVED, 0 NEW; 1 "
            "without figures\n");

  fake_system inside = tree();
  const std::string listing = fake_run(inside, {"top/**/*"}).out;
  inside.files.push_back(file("list.txt", listing, "top/"));
  inside.files.push_back(file("report.txt", "", "top/"));
  inside.output_file = "top/report.txt";
  const fake_result own = fake_check(inside, {"top/list.txt", "top/**/*"});
  EXPECT_EQ(own.out, summary(5, 0, 0, 0));
}

// A folder the audit cannot look in (unreadable, or past the deepest
// level the walk holds) is named as the listing names it, in its place
// among the new files, and the status says not every file was looked at.
TEST(AuditVerdicts, NamesAFolderItCouldNotLookIn) {
  const fake_result unread = audit(tree(), [](fake_system& s) {
    s.tree = {"top/", "top/new/", "top/sub/"};
    s.files.push_back(file("added", "new", "top/sub/"));
    s.unreadable = {"top/new/"};
  });
  EXPECT_EQ(unread.out, "Can't list folder top/new/\ntop/sub/added  NEW\n" + summary(5, 0, 0, 1));
  EXPECT_EQ(unread.status, 1);

  std::string deep = "top/";
  const fake_result too_deep = audit(tree(), [&](fake_system& s) {
    for (std::size_t level = 0; level <= tree_depth_most; ++level) s.tree.push_back(deep += "d/");
  });
  EXPECT_EQ(too_deep.out, "Can't list folder " + deep + "\n" + summary(5, 0, 0, 0));
  EXPECT_EQ(too_deep.status, 1);
}

// A name that prints otherwise than it is (a control character, a blank
// at its end) is looked up as the listing printed it: listed, never NEW.
TEST(AuditVerdicts, LooksUpANameAsTheListingPrintedIt) {
  fake_system system = tree();
  system.files.push_back(file("bell\x07", "ring", "top/"));
  system.files.push_back(file("trail ", "blank", "top/sub/"));
  const fake_result checked = audit(system, [](fake_system&) {});
  EXPECT_EQ(checked.out, summary(7, 0, 0, 0));
  EXPECT_EQ(checked.status, 0);
}

// A copy of the tree checks where it lies: the listing's top folder is
// read as the pattern's.
TEST(AuditVerdicts, ChecksACopyWhereItLies) {
  const fake_result checked = audit(
      tree(),
      [](fake_system& s) {
        s.tree = {"copy/", "copy/sub/"};
        for (fake_file& f : s.files) f.folder.replace(0, 4, "copy/");
        at(s, "copy/b").contents = "BRAVO";
        s.files.push_back(file("n", "new", "copy/sub/"));
      },
      "top/**/*", "copy/**/*");
  EXPECT_EQ(checked.out, "copy/b  DAMAGED  CRC-32 0x099BB889 -> 0xFECF7A39\ncopy/sub/n  NEW\n" +
                             summary(4, 0, 0, 1, 1));
}

// A tree whose top folder holds no file lists its first block in a
// folder below: the listing's top is what all its folders begin with, and
// a listing whose folders lie under the pattern's is read where it is.
TEST(AuditVerdicts, TakesTheListingsTopFromAllItsFolders) {
  fake_system system;
  system.tree = {"top/", "top/x/", "top/y/"};
  system.files = {file("a", "alpha", "top/x/"), file("b", "bravo", "top/y/")};
  const auto copied = [](fake_system& s) {
    s.tree = {"copy/", "copy/x/", "copy/y/"};
    for (fake_file& f : s.files) f.folder.replace(0, 4, "copy/");
  };
  struct {
    const char* what;
    fake_system system;
    std::function<void(fake_system&)> change;
    const char* audited;
    std::string out;
  } const cases[] = {
      {"where it was made", system, [](fake_system&) {}, "top/**/*", summary(2, 0, 0, 0)},
      {"a copy, where it lies", system, copied, "copy/**/*", summary(2, 0, 0, 0)},
      {"one folder below the top, where it was made",
       [&] {
         fake_system one = system;
         one.files.pop_back();
         return one;
       }(),
       [](fake_system& s) { s.files.push_back(file("new", "new", "top/")); }, "top/**/*",
       "top/new  NEW\n" + summary(1, 0, 0, 1)},
      {"folders whose names begin alike, a copy where it lies",
       [] {
         fake_system alike;
         alike.tree = {"top/", "top/ab/", "top/ac/"};
         alike.files = {file("a", "alpha", "top/ab/"), file("b", "bravo", "top/ac/")};
         return alike;
       }(),
       [](fake_system& s) {
         s.tree = {"copy/", "copy/ab/", "copy/ac/"};
         for (fake_file& f : s.files) f.folder.replace(0, 4, "copy/");
       },
       "copy/**/*", summary(2, 0, 0, 0)},
      {"from inside its top folder, by the current folder", system,
       [](fake_system& s) {
         s.tree = {"x/", "y/"};
         for (fake_file& f : s.files) f.folder.erase(0, 4);
       },
       "**/*", summary(2, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fake_result checked = audit(c.system, c.change, "top/**/*", c.audited);
    EXPECT_EQ(checked.out, c.out);
  }
}

// Interrupted, the audit keeps what it found, its moves counted; an
// output lost while the new files are written ends it with status 1.
TEST(AuditInterrupted, KeepsTheMovesFoundAndEndsOnALostOutput) {
  fake_system system = tree();
  system.milliseconds_per_read = 10;
  const fake_result checked = audit(system, [](fake_system& s) {
    move(s, "top/a", "top/", "a2");
    s.interrupt_at = 35;
  });
  EXPECT_EQ(checked.status, 130);
  EXPECT_EQ(checked.out,
            "top/a  MOVED  top/a2\n"
            "Checked 3, cut short: 2 OK, 0 CHANGED, 0 DAMAGED, 0 MISSING, 0 UNREADABLE, 1 MOVED, "
            "0 NEW; 0 without figures\n");

  const fake_result lost = audit(tree(), [](fake_system& s) {
    for (const char* name : {"1", "2", "3"}) s.files.push_back(file(name, name, "top/"));
    s.stdout_fails_at = 12;
  });
  EXPECT_EQ(lost.status, 1);
  EXPECT_EQ(lost.out, "top/1  NEW\nt");
  EXPECT_EQ(lost.err.rfind("zepcheck: can't write the report: fake error 29\n", 0), 0u) << lost.err;
}

// A pattern that looks at no file it means to gets the words zeplorn
// gives for the same slip, before the audit goes on as it would.
TEST(AuditHints, SaysWhereThePatternMissesTheFilesItMeans) {
  const struct {
    const char* audited;
    std::string err;
  } cases[] = {
      {"top",
       "zepcheck: top is a folder, and matches no file in it; to audit its files: "
       "zepcheck 'list.txt' 'top/*'\n"},
      {"top/",
       "zepcheck: top/ ends in a separator, and matches nothing; to audit its files: "
       "zepcheck 'list.txt' 'top/*'\n"},
      {"top/**",
       "zepcheck: ** as the last name matches the files of its folder alone; for a "
       "tree: zepcheck 'list.txt' 'top/**/*'\n"},
      {"top/**/*", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.audited);
    fake_system system = tree();
    system.folders = {"top"};
    const fake_result checked = audit(
        system, [](fake_system&) {}, "top/**/*", c.audited);
    EXPECT_EQ(checked.err, c.err);
  }
  // The listing's own slip.
  fake_system system = tree();
  system.folders = {"top"};
  const fake_result listed = fake_run(system, {"top/**"});
  EXPECT_EQ(listed.err,
            "zeplorn: ** as the last name matches the files of its folder alone; for a tree: "
            "zeplorn 'top/**/*'\n");
}

TEST(AuditRefusals, RefusesWhatItCannotAuditAndChecksNothing) {
  fake_system piped = tree();
  piped.standard_input = fake_run(piped, {"top/**/*"}).out;
  fake_result checked = fake_check(piped, {"-", "top/**/*"});
  EXPECT_EQ(checked.status, 2);
  EXPECT_EQ(checked.err, "zepcheck: -: a listing read once, as through a pipe, can't be audited\n");
  EXPECT_TRUE(checked.opened.empty());

  // The fake holds fingerprints of 8 listed files and 4 unlisted.
  checked = audit(tree(), [](fake_system& s) {
    for (const char* name : {"1", "2", "3", "4", "5"}) s.files.push_back(file(name, name, "top/"));
  });
  EXPECT_EQ(checked.status, 2);
  EXPECT_EQ(checked.out, "");
  EXPECT_EQ(checked.err,
            "zepcheck: list.txt: too many files that it does not list to audit at once\n");

  fake_system big = tree();
  for (const char* name : {"1", "2", "3", "4"}) big.files.push_back(file(name, name, "top/"));
  checked = audit(big, [](fake_system&) {});
  EXPECT_EQ(checked.status, 2);
  EXPECT_EQ(checked.err, "zepcheck: list.txt: too many files to audit at once\n");
}

}  // namespace
