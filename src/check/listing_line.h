// SPDX-License-Identifier: MIT
// One line of a saved listing, read back: what kind of line it is and what
// it holds; and what a file's figures now say of it beside those listed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "line_format.h"

enum class line_kind {
  blank,       // nothing, or blanks alone
  folder,      // "Listing for FOLDER": a block's folder
  heading,     // the column heading
  rule,        // the dashes under it
  file,        // a file's name and figures
  no_figures,  // "Can't open NAME" or "Can't read NAME"
  no_folder,   // "Can't list folder FOLDER"
  foreign,     // no part of a listing
};

// What a line holds. `text` and `length` are the folder of a folder line
// or the name of a file line, as printed (a file's without the blanks after
// it, which no one can see); `figures` are a file line's, its date and time
// as printed (see printed_stamp).
struct listing_line {
  line_kind kind;
  const char* text;
  std::size_t length;
  file_figures figures;
};

// Reads `length` bytes of `line`, which holds no line end.
listing_line read_line(const char* line, std::size_t length);

// A file's date and time as a listing prints them: the year in two digits,
// so that 2080 prints as 1980 does and compares equal to it.
file_figures printed_stamp(file_figures figures);

// What a check finds of a listed file.
enum class verdict { ok, changed, damaged, missing, unreadable };

// The verdict on a file listed with `listed` whose figures are `now` (both
// as printed_stamp gives them): ok when its length and CRC-32 are as
// listed, whatever its date; damaged when they differ but its date and
// time are as listed or an hour apart (a change of daylight saving time),
// as a failing disk or a bad copy leaves a file; changed when they differ
// and so does its date.
verdict judge(const file_figures& listed, const file_figures& now);
