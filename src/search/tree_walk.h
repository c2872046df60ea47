// SPDX-License-Identifier: MIT
// The one walk over the folders a pattern names, for both programs: the
// folder it names and, where its last folder is `**`, every folder below
// that one, a folder's own files before the folders it holds, each level
// in the system's order (folder_first). The walk builds each folder's
// pattern (the folder, then the name pattern) and hands it to the
// caller's visitor, which searches it and answers how the walk goes on.
//
// Its levels are held in static storage, not on the stack, so that no tree
// a user can make overflows it: a folder deeper than tree_depth_most
// levels below the top, or whose pattern is longer than a path the system
// opens, is not walked into, and the visitor is told so.
#pragma once

#include <cstddef>

// What the visitor answers for a folder: walk on into the folders it
// holds, pass over them, or end the walk.
enum class walk_answer { go_on, skip, stop };

// Why a folder below the top is not listed: it cannot be read, its path
// is longer than the system opens, or it lies deeper than the walk holds.
enum class walk_trouble { unreadable, too_long, too_deep };

// A walk, configured once from the pattern. `pattern` is the one handed to
// each visit: the pattern as typed for one folder; in a tree, a buffer of
// the walk's that holds the folder being visited, then `name_pattern`,
// and after the walk the top folder's pattern again.
struct tree_walk {
  const char* pattern;
  const char* name_pattern;  // the pattern's last component, in the pattern as typed
  std::size_t name_length;
  std::size_t drive_length;
  std::size_t top_length;  // of the folder the walk starts in, in `pattern`
  bool tree;               // `**`: every folder below the top one too
  char separator;          // put after each folder below the top one
};

// The walk of `pattern`: a tree where its last folder is `**` and the top
// folder's pattern fits in a path the system opens; one folder otherwise.
tree_walk plan_walk(const char* pattern);

// What the walk calls: `visit` for each folder, told that the first
// `folder_length` bytes of `pattern` (NUL-terminated, with the name
// pattern after them) name it; `trouble` for a folder below the top that
// is not listed, named by the first `folder_length` bytes of `pattern`.
// The first is asked whether to go on; both may end the walk.
struct walk_visitor {
  walk_answer (*visit)(void* context, const char* pattern, std::size_t folder_length);
  walk_answer (*trouble)(void* context, const char* pattern, std::size_t folder_length,
                         walk_trouble why);
  void* context;
};

// Walks the folders of `walk`, visiting each in turn. A top folder that
// cannot be read is only visited: what to say of it is the caller's.
void walk_tree(const tree_walk& walk, const walk_visitor& visitor);
