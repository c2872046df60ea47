// SPDX-License-Identifier: MIT
// The matches of the one search in progress: the names in its folder that
// match its pattern, sorted by their bytes so that two listings of the
// same files compare line by line, each with the kind its folder entry
// gave. The file search (find_posix.cc) hands them out and the read-ahead
// (read_ahead.h) opens them ahead of it.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>

// Starts the matches of a search in `folder`, open; null where the folder
// may be searched but not read, whose one name is then added by
// match_name_as_typed.
void matches_begin(DIR* folder);

struct name_list;

// Reads the search's folder, keeping the names that `name_pattern`
// matches and whose entries may be files, sorted; and in `folders` the
// names of the folders it holds, as a tree walk takes them (not links,
// nor `.` and `..`), so that the walk need not read it again. Returns
// false where they could not all be told: an entry of no known kind, or a
// read that failed.
bool matches_collect(const char* name_pattern, name_list* folders);

// Takes `name`, the whole of a pattern's last component, as the one match,
// of no kind its folder said.
void match_name_as_typed(const char* name);

// Ends the search: its folder closed and its names forgotten; or, with
// `keep`, its folder left open and handed to `*keep` (null where it had
// none) for the caller to close.
void matches_end(DIR** keep = nullptr);

// The search's folder, open, or null where it could not be read.
DIR* matches_folder();

// How many matches the search in progress holds (0 when none is).
std::size_t match_count();

// The name of match `number`.
const char* match_name(std::size_t number);

// True when the folder's entry for match `number` said it was a regular
// file: it may then be opened before any other look.
bool match_is_regular(std::size_t number);

// Opens match `number` in the search's folder, as the stream reads it:
// never waiting on a FIFO, never taking a terminal. Returns the descriptor
// with `*status` filled, or -1 with errno set.
int open_match(std::size_t number, struct stat* status);
