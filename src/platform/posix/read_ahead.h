// SPDX-License-Identifier: MIT
// Reading ahead of the listing, where the system allows it without
// waiting (read_ahead_linux.cc), and its stand-in elsewhere
// (read_ahead_posix.cc), where every read waits: a file whose pages are
// not in memory is found at its first read, and the search's next matches
// (matches_posix.h) are then opened ahead and their pages asked for, so
// that the disk fetches them while the listing waits for this one.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

// Reads the first bytes of a file into `buffer`, as read does; starts the
// read-ahead when they were not in memory.
ssize_t read_first(int descriptor, unsigned char* buffer, std::size_t size);

// Says that the listing takes match `next` next: the read-ahead, once
// started, keeps the matches after it open.
void read_ahead_from(std::size_t next);

// Takes match `number` from the files opened ahead: its descriptor, with
// `*status` filled, or -1 when it was not opened ahead.
int take_ahead(std::size_t number, struct stat* status);

// Closes every file opened ahead and stops reading ahead: the search ends.
void read_ahead_end();
