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
// with its printable name, its length, its last-write month, day, year
// (two digits), hours, minutes and seconds from the MS-DOS packed `date`
// and `time` words, and its checksum. Returns the line's length.
std::size_t format_file_line(char* line, const char* name, std::uint64_t length, std::uint16_t date,
                             std::uint16_t time, std::uint32_t checksum);

// Copies `count` bytes of `text` to `out`, each control byte made '?'
// (the rule for every name the listing prints), and returns `count`.
std::size_t copy_printable(char* out, const char* text, std::size_t count);

// Formats `message`, the printable `name` and a newline, as in
// "Can't open NAME". Returns the line's length.
std::size_t format_name_line(char* line, const char* message, const char* name);
