// SPDX-License-Identifier: MIT
// The lines of the listing, formatted into the caller's buffer. Built here
// rather than with printf so that every platform prints the same bytes,
// including those without a C library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "find_record.h"

// Room for the longest line formatted here.
inline constexpr std::size_t line_size = find_name_size + 64;

// Formats the line of one file, ending in a newline:
//   "%-12s  %10lu  %02d-%02d-%02d  %02d:%02d.%02d  0x%08lX"
// with its printable name (padded to 12 columns as they show, not bytes), its length, its
// last-write month, day, year (two digits), hours, minutes and seconds from the MS-DOS packed
// `date` and `time` words, and its checksum. Returns the line's length.
std::size_t format_file_line(char* line, const char* name, std::uint64_t length, std::uint16_t date,
                             std::uint16_t time, std::uint32_t checksum);

// Writes `value` in decimal digits to `out`, which has room for 20, and
// returns how many it wrote.
std::size_t format_decimal(char* out, std::uint64_t value);

// Formats `message`, the printable `name` and a newline, as in
// "Can't open NAME". Returns the line's length.
std::size_t format_name_line(char* line, const char* message, const char* name);
