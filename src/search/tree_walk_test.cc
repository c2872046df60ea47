// SPDX-License-Identifier: MIT
// The walk on the fake system: which folders it visits, in what order,
// what the visitor's answers do, what it says of folders it cannot list,
// and what it hands the seam.
#include "search/tree_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "platform.h"
#include "search/file_search.h"

namespace {

// What a walk did, as one line a call: `visit top/a/` or `unreadable
// top/a/`; each visit answered as `answers` says of its folder (go on
// where it says nothing).
struct walk_log {
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, walk_answer>> answers;
  std::vector<std::string> patterns;  // as each visit was handed it, whole
};

walk_answer visit(void* context, const char* pattern, std::size_t length, walk_trouble why) {
  walk_log& log = *static_cast<walk_log*>(context);
  const std::string folder(pattern, length);
  if (why != walk_trouble::none) {
    const char* words[] = {"", "unreadable ", "too long ", "too deep "};
    log.calls.push_back(words[static_cast<int>(why)] + folder);
    return walk_answer::go_on;
  }
  log.calls.push_back("visit " + folder);
  log.patterns.push_back(pattern);
  for (const auto& [where, answer] : log.answers)
    if (where == folder) return answer;
  return walk_answer::go_on;
}

// Walks `pattern` on `system`, the fake's searches seen in `*seen`.
walk_log walk(const fake_system& system, const char* pattern,
              std::vector<std::pair<std::string, walk_answer>> answers = {},
              fake_result* seen = nullptr) {
  walk_log log;
  log.answers = std::move(answers);
  const fake_result result = fake_call(system, [&] {
    const tree_walk plan = plan_walk(pattern);
    walk_tree(plan, {visit, &log});
    EXPECT_EQ(std::string(plan.pattern), log.patterns.front())
        << "the top folder's pattern again after";
  });
  if (seen) *seen = result;
  return log;
}

fake_system tree() {
  fake_system system;
  system.tree = {"top/", "top/a/", "top/a/x/", "top/a/y/", "top/b/"};
  return system;
}

TEST(TreeWalkUnit, VisitsEachFolderBeforeItsFoldersAndAnswersSteerIt) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, walk_answer>> answers;
    std::vector<std::string> calls;
  } cases[] = {
      {"every folder, a folder before the folders it holds",
       {},
       {"visit top/", "visit top/a/", "visit top/a/x/", "visit top/a/y/", "visit top/b/"}},
      {"skip passes over a folder's folders, not its siblings",
       {{"top/a/", walk_answer::skip}},
       {"visit top/", "visit top/a/", "visit top/b/"}},
      {"skip of the top folder ends the walk there", {{"top/", walk_answer::skip}}, {"visit top/"}},
      {"stop ends it, deep or not",
       {{"top/a/x/", walk_answer::stop}},
       {"visit top/", "visit top/a/", "visit top/a/x/"}},
      {"stop in the last folder of a level",
       {{"top/a/y/", walk_answer::stop}},
       {"visit top/", "visit top/a/", "visit top/a/x/", "visit top/a/y/"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(walk(tree(), "top/**/*.c", c.answers).calls, c.calls) << c.what;
}

TEST(TreeWalkUnit, EachVisitGetsItsFolderThenTheNamePattern) {
  const walk_log log = walk(tree(), "top/**/*.c");
  EXPECT_EQ(log.patterns, (std::vector<std::string>{"top/*.c", "top/a/*.c", "top/a/x/*.c",
                                                    "top/a/y/*.c", "top/b/*.c"}));
  // One folder, without `**`: the pattern as typed, visited once.
  fake_system one;
  one.folders = {"top"};
  EXPECT_EQ(walk(one, "top/*.c").patterns, (std::vector<std::string>{"top/*.c"}));
}

TEST(TreeWalkUnit, ATreeWhoseTopFolderPatternCannotBeOpenedIsTakenAsTyped) {
  // The top folder and the name pattern as long as a path opens, and a
  // byte longer.
  for (const std::size_t length : {open_path_size - 1, open_path_size}) {
    const std::string top = "t/" + std::string(length - 4, 'd') + "/";
    const std::string pattern = top + "**/*";
    const tree_walk plan = plan_walk(pattern.c_str());
    EXPECT_EQ(plan.tree, length < open_path_size) << length;
    EXPECT_EQ(plan.top_length, plan.tree ? top.size() : top.size() + 3) << length;
  }
}

TEST(TreeWalkUnit, FoldersItCannotListAreToldBelowTheTopOnly) {
  fake_system system = tree();
  system.unreadable = {"top/a/"};
  EXPECT_EQ(walk(system, "top/**/*").calls,
            (std::vector<std::string>{"visit top/", "visit top/a/", "unreadable top/a/",
                                      "visit top/b/"}));
  // The top folder's trouble is the caller's to explain (the hints).
  system.unreadable = {"top/"};
  EXPECT_EQ(walk(system, "top/**/*").calls, std::vector<std::string>{"visit top/"});
}

TEST(TreeWalkUnit, AFolderPastTheDeepestLevelIsToldAndNotEntered) {
  // A chain of folders one deeper than the walk holds, and a folder
  // beside the deepest, which it still visits.
  fake_system system;
  std::string folder = "t/";
  system.tree.push_back(folder);
  for (std::size_t level = 0; level <= tree_depth_most; ++level)
    system.tree.push_back(folder += "d/");
  system.tree.push_back("t/e/");
  const walk_log log = walk(system, "t/**/*");
  ASSERT_EQ(log.calls.size(), tree_depth_most + 3);
  EXPECT_EQ(log.calls[tree_depth_most], "visit " + folder.substr(0, folder.size() - 2));
  EXPECT_EQ(log.calls[tree_depth_most + 1], "too deep " + folder);
  EXPECT_EQ(log.calls.back(), "visit t/e/");
}

TEST(TreeWalkUnit, EverySearchBelowTheTopIsReachedThroughItsParent) {
  // A search after the walk, of a visitor that searched nothing, is made
  // by its path: no level it was told of is open any more.
  const fake_result after = fake_call(tree(), [] {
    walk_log log;
    walk_tree(plan_walk("top/**/*"), {visit, &log});
    find_record record;
    next_match("top/*", &record);
    search_reset();
  });
  ASSERT_FALSE(after.through.empty());
  EXPECT_EQ(after.through.back(), (std::pair<std::string, std::string>{"top/", ""}));

  fake_result seen;
  walk(tree(), "top/**/*", {}, &seen);
  ASSERT_FALSE(seen.through.empty());
  for (const auto& [folder, parent] : seen.through) {
    if (folder == "top/")
      EXPECT_EQ(parent, "") << "the top folder is named by its path";
    else
      EXPECT_EQ(parent + "/", folder) << "searched through the folder above";
  }
}

}  // namespace
