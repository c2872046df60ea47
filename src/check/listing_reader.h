// SPDX-License-Identifier: MIT
// A saved listing, read line by line as UTF-8 whatever it was saved as:
// UTF-8 with or without a byte order mark, or UTF-16 with one (as
// PowerShell's `>` writes), its lines ended by LF or CR LF. It is read
// through the system's input for it (platform.h), apart from the files it
// lists: from a file, read twice where it can be, or as it comes from a
// pipe or standard input.
#pragma once

#include <cstddef>
#include <cstdint>

#include "listing_format.h"

// Opens the listing at `path` ("-": standard input). Returns 0, the
// system's error code, or input_folder.
int listing_open(const char* path);

// Takes the listing again from its first line. Returns false where it
// cannot (a pipe).
bool listing_rewind();

// What listing_next found.
enum class next_line {
  line,      // a line, without its line end
  too_long,  // a line longer than any a listing holds: no part of one
  end,       // no more lines
  failed,    // a read failed: listing_error says why
};

// Reads the next line: `*line` and `*length` hold it until the next call.
next_line listing_next(const char** line, std::size_t* length);

// The line listing_next gave last, again.
void listing_current(const char** line, std::size_t* length);

// The number of the line listing_next gave last, from 1.
std::uint32_t listing_line_number();

// A hash of the lines listing_next has given since the listing was opened
// or taken again, as they read: two readings that give it alike read the
// same lines, but for a clash of hashes.
std::uint32_t listing_sum();

// The system's error code for the read that failed.
int listing_error();

// Closes the listing.
void listing_close();
