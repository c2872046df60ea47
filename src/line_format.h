// SPDX-License-Identifier: MIT
// The lines of the listing, formatted into the caller's buffer. Built here
// rather than with printf so that every platform prints the same bytes,
// including those without a C library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "find_record.h"

// The columns: the name, padded with blanks to `name_columns` as it
// shows, then each field after `gap` blanks: the length right-justified in
// `length_places` (wider where it must be, up to `length_most` digits),
// the date and the time, and the CRC-32 as 0x and eight hex digits.
inline constexpr std::size_t name_columns = 12;
inline constexpr std::size_t gap = 2;
inline constexpr std::size_t length_places = 10;
inline constexpr std::size_t length_most = 20;
inline constexpr std::size_t date_places = 8;
inline constexpr std::size_t time_places = 8;
inline constexpr std::size_t checksum_places = 10;

// The heading and the rule under it, the first lines of every listing;
// the rule's dashes span each column.
inline constexpr const char* line_heading =
    "Name          Length      Date      Time      CRC-32\n";
inline constexpr const char* line_rule =
    "------------  ----------  --------  --------  ----------\n";

// Room for the longest line formatted here: a name of find_name_size
// bytes (its printable form is never longer), the widest length, the
// other fields and the newline.
inline constexpr std::size_t line_size = find_name_size + gap + length_most + gap + date_places +
                                         gap + time_places + gap + checksum_places + 1;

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
