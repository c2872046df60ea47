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

// Ends the searches of the levels from `depth` on up.
void end_levels(std::size_t depth) {
  while (depth > 0) folder_end(&levels[--depth]);
}

// Visits the folder the first `length` bytes of `built` name, whose search
// among its parent's folders is `parent` (null for the top folder), and
// where the visitor goes on, starts the search of its folders as level
// `*depth`, adding that level. Returns false once the walk is to end.
bool enter(const tree_walk& walk, const walk_visitor& visitor, std::size_t length,
           const folder_record* parent, std::size_t* depth) {
  end_with_name(walk, length);
  search_within(parent);
  const walk_answer answer = visitor.visit(visitor.context, built, length);
  if (answer != walk_answer::go_on) return answer == walk_answer::skip;
  folder_record& level = levels[*depth];
  const folder_search search = folder_first(built, length, parent, &level);
  if (search == folder_search::found) {
    lengths[(*depth)++] = length;
    return true;
  }
  if (search == folder_search::unreadable && parent)
    return visitor.trouble(visitor.context, built, length, walk_trouble::unreadable) !=
           walk_answer::stop;
  return true;
}

// Takes the latest folder of level `depth - 1` into `built` and visits
// it, or tells why it cannot be. Returns false once the walk is to end.
bool take(const tree_walk& walk, const walk_visitor& visitor, std::size_t* depth) {
  const folder_record& parent = levels[*depth - 1];
  const std::size_t at = lengths[*depth - 1];
  const std::size_t name_length = std::strlen(parent.name);
  const std::size_t length = at + name_length + 1;
  std::memcpy(built + at, parent.name, name_length);
  built[length - 1] = walk.separator;
  built[length] = '\0';
  walk_trouble why;
  if (length + walk.name_length >= open_path_size)
    why = walk_trouble::too_long;
  else if (*depth > tree_depth_most)
    why = walk_trouble::too_deep;
  else
    return enter(walk, visitor, length, &parent, depth);
  return visitor.trouble(visitor.context, built, length, why) != walk_answer::stop;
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
    search_within(nullptr);
    visitor.visit(visitor.context, walk.pattern, walk.top_length);
    return;
  }
  std::size_t depth = 0;
  bool going = enter(walk, visitor, walk.top_length, nullptr, &depth);
  while (going && depth > 0) {
    const std::size_t before = depth;
    going = take(walk, visitor, &depth);
    // A level that went on into its folder's folders is taken from next;
    // otherwise the walk moves past the folder, up as far as a level with
    // folders left.
    if (!going || depth > before) continue;
    while (depth > 0 && !folder_next(&levels[depth - 1])) --depth;
  }
  end_levels(depth);
  end_with_name(walk, walk.top_length);
}
