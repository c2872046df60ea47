// SPDX-License-Identifier: MIT
#include "search/tree_walk.h"

#include <cstring>

#include "platform.h"
#include "search/pattern.h"

namespace {

// A tree's pattern, built afresh for each folder. A folder's name always
// fits after a path the system opens, so that one too long to open is
// still named.
char built[open_path_size + find_name_size];

// The searches for folders open, from the top down: level n holds the
// folders of the folder whose path is the first `lengths[n]` bytes of
// `built`, n levels below the top, its latest one being walked.
folder_record levels[tree_depth_most + 1];
std::size_t lengths[tree_depth_most + 1];

// Puts the name pattern after the folder the first `length` bytes of the
// walk's pattern name.
void end_with_name(const tree_walk& walk, std::size_t length) {
  std::memcpy(built + length, walk.name_pattern, walk.name_length + 1);
}

}  // namespace

tree_walk plan_walk(const char* pattern) {
  const pattern_split split = split_pattern(pattern);
  const std::size_t tree = tree_start(pattern, split);
  tree_walk walk{};
  walk.name_pattern = pattern + split.prefix_length;
  walk.name_length = std::strlen(walk.name_pattern);
  walk.drive_length = split.drive_length;
  walk.tree = tree != no_tree && tree + walk.name_length < open_path_size;
  walk.pattern = pattern;
  walk.top_length = split.prefix_length;
  if (walk.tree) {
    walk.pattern = built;
    walk.top_length = tree;
    walk.separator = tree > split.drive_length ? pattern[tree - 1] : folder_separator;
    std::memcpy(built, pattern, tree);
    end_with_name(walk, tree);
  }
  return walk;
}

void walk_tree(const tree_walk& walk, const walk_visitor& visitor) {
  if (!walk.tree) {
    visitor.visit(visitor.context, walk.pattern, walk.top_length, walk_trouble::none);
    return;
  }
  // Each turn takes the folder that the first `length` bytes of `built`
  // name, `depth` levels below the top, the latest of `parent`'s folders
  // (null for the top), then moves on to the next: the first it holds, or
  // the next of the deepest level with a folder left.
  std::size_t depth = 0, length = walk.top_length;
  const folder_record* parent = nullptr;
  for (;;) {
    walk_trouble why = walk_trouble::none;
    if (length + walk.name_length >= open_path_size)
      why = walk_trouble::too_long;
    else if (depth > tree_depth_most)
      why = walk_trouble::too_deep;
    else
      end_with_name(walk, length);
    search_within(parent);
    walk_answer answer = visitor.visit(visitor.context, built, length, why);
    bool entered = false;
    if (why == walk_trouble::none && answer == walk_answer::go_on) {
      lengths[depth] = length;
      const folder_search search = folder_first(built, length, parent, &levels[depth]);
      entered = search == folder_search::found;
      if (search == folder_search::unreadable && parent)
        answer = visitor.visit(visitor.context, built, length, walk_trouble::unreadable);
    }
    if (answer == walk_answer::stop) break;
    if (entered)
      ++depth;
    else
      while (depth > 0 && !folder_next(&levels[depth - 1])) --depth;
    if (depth == 0) break;
    parent = &levels[depth - 1];
    const std::size_t at = lengths[depth - 1];
    const std::size_t name_length = std::strlen(parent->name);
    std::memcpy(built + at, parent->name, name_length);
    length = at + name_length + 1;
    built[length - 1] = walk.separator;
    built[length] = '\0';
  }
  // No later search is made through a level that is gone.
  search_within(nullptr);
  while (depth > 0) folder_end(&levels[--depth]);
  end_with_name(walk, walk.top_length);
}

folder_record* walk_levels() { return levels; }
