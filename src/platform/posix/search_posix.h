// SPDX-License-Identifier: MIT
// What the POSIX search shares with the rest of its port: its matches,
// for the read-ahead (linux.h); how a typed folder becomes a path, for the
// hints' probes; and how the tree walk's folders are opened.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

// The first `length` bytes of a pattern, a folder as typed, as the system
// takes it: `\` made `/`, and the current folder when empty.
std::string folder_path(const char* pattern, std::size_t length);

// Opens the folder that the first `length` bytes of `folder` (as typed,
// ending in a separator, or nothing for the current folder) name: through
// its parent's descriptor where a tree walk holds the parent open and has
// just handed this folder out, else by its path. Returns the descriptor,
// or -1 with errno set (folders_posix.cc).
int open_folder(const char* folder, std::size_t length);

// How many matches the search in progress holds (0 when none is).
std::size_t match_count();

// True when the folder's entry for match `number` said it was a regular
// file: it may then be opened before any other look.
bool match_is_regular(std::size_t number);

// Opens match `number` in the search's folder, as the stream reads it:
// never waiting on a FIFO, never taking a terminal. Returns the descriptor
// with `*status` filled, or -1 with errno set.
int open_match(std::size_t number, struct stat* status);
