// SPDX-License-Identifier: MIT
// What the tree walk's folders (folders_posix.cc) offer the file search:
// the folder a search reads, opened as the walk reached it.
#pragma once

#include <dirent.h>

#include <cstddef>

struct folder_record;

// Opens the folder that the first `length` bytes of `folder` (as typed,
// ending in a separator, or nothing for the current folder) name: where
// `parent` is not null, as its latest folder, by that name through the
// parent's descriptor, never followed should it have become a link since;
// else by its path. Returns the descriptor, or -1 with errno set.
int open_folder(const char* folder, std::size_t length, const folder_record* parent);

// The parent the next file search opens its folder through
// (search_within), taken once: null after.
const folder_record* take_within();

struct name_list;

// Takes `names`, the folders of the folder that the first `length` bytes
// of `folder` name, reached through `parent` (open_folder), as the file
// search has just read them, or forgets those taken before where it is
// null: the next folder_first of that folder through that parent takes
// them rather than read the folder again, so that a tree walk reads each
// folder once.
void folders_seen(const char* folder, std::size_t length, const folder_record* parent,
                  name_list* names);

// Takes `directory`, the folder whose folders were seen last, open, as its
// file search ends, for the walk's level there to keep rather than open
// it again. Returns false, leaving it to the caller, where none were seen.
bool folders_keep(DIR* directory);
