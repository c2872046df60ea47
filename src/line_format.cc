// SPDX-License-Identifier: MIT
#include "line_format.h"

#include <cstring>

#include "line_writer.h"

namespace {

// The bytes the fields after the name take, the newline with them.
constexpr std::size_t figures_size =
    gap + length_most + gap + date_places + gap + time_places + gap + checksum_places + 1;

}  // namespace

std::size_t format_file_line(char* line, const char* name, const file_figures& figures) {
  line_writer out{line};
  const printed_text shown =
      out.printable(name, std::strlen(name), line_size - figures_size, any_columns);
  out.blanks(shown.columns < name_columns ? name_columns - shown.columns : 0);
  out.blanks(gap);
  out.decimal(figures.length, length_places);
  out.blanks(gap);

  // The year field counts from 1980; two digits of the year keep the Date
  // column eight wide past 1999.
  const std::uint16_t date = figures.date, time = figures.time;
  out.two_digits((date & 0x01E0u) >> 5);
  out.put('-');
  out.two_digits(date & 0x1Fu);
  out.put('-');
  out.two_digits(((date >> 9) + 80u) % 100u);
  out.blanks(gap);
  out.two_digits(time >> 11);
  out.put(':');
  out.two_digits((time & 0x07E0u) >> 5);
  out.put('.');
  out.two_digits((time & 0x1Fu) * 2u);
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
