// SPDX-License-Identifier: MIT
#include "line_format.h"

#include <cstring>

#include "line_writer.h"

namespace {

// The bytes the fields after the name take, the newline with them.
constexpr std::size_t figures_size =
    gap + length_most + gap + date_places + gap + time_places + gap + checksum_places + 1;

}  // namespace

std::size_t format_date_time(char* text, const file_figures& figures) {
  line_writer out{text};
  // The year field counts from 1980; two digits of the year keep the Date
  // column eight wide past 1999.
  const unsigned date = figures.date, time = figures.time;
  const unsigned fields[] = {(date >> 5) & 15u, date & 31u,        ((date >> 9) + 80u) % 100u,
                             time >> 11,        (time >> 5) & 63u, (time & 31u) * 2u};
  // What follows each field but the last; a blank stands for the gap.
  static const char after[] = "-- :.";
  for (unsigned field = 0;; ++field) {
    out.two_digits(fields[field]);
    if (field == 5) break;
    if (after[field] == ' ') out.put(' ');
    out.put(after[field]);
  }
  static_assert(gap == 2);
  return out.length_from(text);
}

std::size_t format_file_line(char* line, const char* name, const file_figures& figures) {
  line_writer out{line};
  const printed_text shown =
      out.printable(name, std::strlen(name), line_size - figures_size, any_columns);
  out.blanks(shown.columns < name_columns ? name_columns - shown.columns : 0);
  out.blanks(gap);
  out.decimal(figures.length, length_places);
  out.blanks(gap);

  out.next += format_date_time(out.next, figures);
  out.blanks(gap);

  out.text("0x");
  out.hex8(figures.checksum);
  out.put('\n');
  return out.length_from(line);
}

std::size_t format_name_line(char* line, const char* message, const char* name) {
  line_writer out{line};
  out.text(message);
  out.printable(name, std::strlen(name), line_size - out.length_from(line) - 1, any_columns);
  out.put('\n');
  return out.length_from(line);
}
