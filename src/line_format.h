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

// What a file's line shows after its name.
struct file_figures {
  std::uint64_t length;
  std::uint16_t date;  // last write, MS-DOS packed date word
  std::uint16_t time;  // last write, MS-DOS packed time word
  std::uint32_t checksum;
};

// Formats a file's date and time as its line shows them, "MM-DD-YY
// hh:mm.ss" with the gap between, in `text` (room for date_places + gap +
// time_places bytes). Returns their length.
std::size_t format_date_time(char* text, const file_figures& figures);

// Formats the line of one file, ending in a newline:
//   "%-12s  %10lu  %02d-%02d-%02d  %02d:%02d.%02d  0x%08lX"
// with its printable name (padded to 12 columns as they show, not bytes),
// then its figures: the length, the last write's month, day, year (two
// digits), hours, minutes and seconds, and the checksum. `line` has room
// for line_size bytes. Returns the line's length.
std::size_t format_file_line(char* line, const char* name, const file_figures& figures);

// Formats `message`, the printable `name` and a newline, as in
// "Can't open NAME", in `line` (room for line_size bytes). Returns the
// line's length.
std::size_t format_name_line(char* line, const char* message, const char* name);
