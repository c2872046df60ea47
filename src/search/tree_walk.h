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

#include "find_record.h"

// What the visitor answers for a folder: walk on into the folders it
// holds, pass over them, or end the walk.
enum class walk_answer { go_on, skip, stop };

// Why a folder below the top is not listed: it cannot be read, its path
// is longer than the system opens, or it lies deeper than the walk holds;
// or `none`, where it is.
enum class walk_trouble { none, unreadable, too_long, too_deep };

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

// What the walk calls for each folder, told that the first
// `folder_length` bytes of `pattern` name it: with `why` none, to search it
// (`pattern` is NUL-terminated, the name pattern after the folder), and
// asked whether to go on into its folders; otherwise to say why it is not
// listed (`pattern` holds the folder alone). Either may end the walk.
struct walk_visitor {
  walk_answer (*visit)(void* context, const char* pattern, std::size_t folder_length,
                       walk_trouble why);
  void* context;
};

// Walks the folders of `walk`, visiting each in turn. A top folder that
// cannot be read is only visited: what to say of it is the caller's.
void walk_tree(const tree_walk& walk, const walk_visitor& visitor);

// The records of the searches for folders the walk holds open, a level
// each, tree_depth_most + 1 of them. While no walk is under way another
// search along one path may hold its levels in them (the check's look for
// a folder by how it prints, find_printed.h), and end them before a walk
// starts: in MS-DOS's one segment there is no room for two such stores.
folder_record* walk_levels();
