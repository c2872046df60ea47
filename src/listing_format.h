// SPDX-License-Identifier: MIT
// The listing as a file: every kind of line `zeplorn` writes and `zepcheck`
// reads back, each written and read here and nowhere else, so that the two
// programs cannot disagree on it. A file's line is a row of columns: the
// name, then the figures, each described once in `figure_columns`; the
// heading and the rule are drawn from the same table. Built without printf
// so that every platform writes the same bytes, those without a C library
// among them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "find_record.h"
#include "system_limits.h"

struct line_writer;

// What a file's line shows after its name.
struct file_figures {
  std::uint64_t length;
  std::uint16_t date;  // last write, MS-DOS packed date word
  std::uint16_t time;  // last write, MS-DOS packed time word
  std::uint32_t checksum;
};

// The words that begin the lines naming a folder or a file without figures.
inline constexpr char words_folder[] = "Listing for ";
inline constexpr char words_no_folder[] = "Can't list folder ";
inline constexpr char words_not_opened[] = "Can't open ";
inline constexpr char words_not_read[] = "Can't read ";

// The name comes first, left-justified in `name_columns` as it shows on a
// terminal (not in bytes), and pushes the rest right where it is wider.
// Each figure follows `gap` blanks.
inline constexpr const char* name_heading = "Name";
inline constexpr std::size_t name_columns = 12;
inline constexpr std::size_t gap = 2;

// Each figure a line shows, and how it is written: the length in bytes in
// decimal, the last write's date ("MM-DD-YY") and time ("hh:mm.ss"), and
// the CRC-32 as 0x and eight hex digits. write_figure and read_figure
// (listing_format.cc) hold each one's writing and reading side by side.
enum class figure { length, date, time, checksum };

// A figure's column. Its text never holds a blank, so that a line is read
// back from its end; it is right-justified in `places`, wider where it must
// be, up to `most` bytes, and headed by `heading`, left-justified.
struct figure_column {
  const char* heading;
  std::size_t places;
  std::size_t most;
  figure shown;
};

// The figures' columns, in the order a line shows them.
inline constexpr figure_column figure_columns[] = {
    {"Length", 10, 20, figure::length},
    {"Date", 8, 8, figure::date},
    {"Time", 8, 8, figure::time},
    {"CRC-32", 10, 10, figure::checksum},
};

inline constexpr std::size_t figure_count = sizeof figure_columns / sizeof figure_columns[0];

// The most bytes a file line's figures take, each gap and the newline
// with them.
inline constexpr std::size_t figures_size = [] {
  std::size_t size = 1;
  for (const figure_column& column : figure_columns) size += gap + column.most;
  return size;
}();

// Room for the longest file line: a name of find_name_size bytes (its
// printable form is never longer) and the widest figures.
inline constexpr std::size_t line_size = find_name_size + figures_size;

// The longest line a listing of this system holds: a file line, or a
// folder that could not be listed because its path, a folder's name past
// the longest the system opens, is too long; a longer one is no part of a
// listing. A name's printable form is never longer than the name.
inline constexpr std::size_t longest_listing_line =
    (open_path_size + find_name_size > line_size ? open_path_size + find_name_size : line_size) +
    sizeof words_no_folder;

// A year as a line prints it: two digits, so that the Date column keeps
// its width past 1999, and 2080 prints as 1980 does. `year_field` is the
// packed date's (years from 1980).
inline constexpr unsigned printed_year(unsigned year_field) { return (year_field + 80) % 100; }

// A file's date and time as a line prints them, and reads them back.
file_figures printed_stamp(file_figures figures);

// Each kind of line a listing holds.
enum class line_kind {
  blank,       // nothing, or blanks alone
  folder,      // words_folder and the folder of a block
  heading,     // the column heading
  rule,        // the dashes under it
  file,        // a file's name and figures
  no_figures,  // words_not_opened or words_not_read, and the file's name
  no_folder,   // words_no_folder and the folder that could not be listed
  foreign,     // no part of a listing
};

// The lines that begin with words, each kind with its words.
struct named_line {
  const char* words;
  line_kind kind;
};
inline constexpr named_line named_lines[] = {{words_folder, line_kind::folder},
                                             {words_no_folder, line_kind::no_folder},
                                             {words_not_opened, line_kind::no_figures},
                                             {words_not_read, line_kind::no_figures}};

// Where a line is written: standard output, say. Returns false once it
// has failed.
using line_sink = bool (*)(const char* bytes, std::size_t count);

// Writes the heading and the rule under it, the head of every block.
bool write_heading(line_sink write);

// Writes a line of `words` (one of words_*) and the first `length` bytes
// of `text`, a folder or a name, as names print: nothing in it can forge a
// line or drive a terminal.
bool write_named_line(line_sink write, const char* words, const char* text, std::size_t length);

// Formats the line of one file, ending in a newline, in `line` (room for
// line_size bytes): its printable name, then its figures. Returns the
// line's length.
std::size_t format_file_line(char* line, const char* name, const file_figures& figures);

// Writes one figure of `figures` as its column shows it, unjustified.
void write_figure(line_writer& out, figure shown, const file_figures& figures);

// A line read back. `text` and `length` are the folder of a folder or
// no_folder line, or the name of a file or no_figures line, as printed (a
// file's without the blanks after it, which no one can see); `figures`
// are a file line's, its date and time as printed_stamp gives them.
struct listing_line {
  line_kind kind;
  const char* text;
  std::size_t length;
  file_figures figures;
};

// Reads `length` bytes of `line`, which holds no line end.
listing_line read_line(const char* line, std::size_t length);

// True where `read`, the next line of a listing, starts a block of it: a
// `Listing for` line, or a heading that follows none (a block of the
// current folder, whose listing names no folder). `*after_folder`, false
// before the first line, carries from line to line whether the last line
// that was not blank named a folder.
bool starts_block(const listing_line& read, bool* after_folder);
