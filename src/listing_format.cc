// SPDX-License-Identifier: MIT
#include "listing_format.h"

#include <cstring>

#include "line_writer.h"
#include "printable.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool blanks(const char* text, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (text[i] != ' ') return false;
  return true;
}

// The two decimal digits at `text`, or 100 when they are not digits.
unsigned two_digits(const char* text) {
  return is_digit(text[0]) && is_digit(text[1]) ? unsigned(text[0] - '0') * 10 + (text[1] - '0')
                                                : 100;
}

// The packed date's year field of a year printed as two digits.
unsigned year_field(unsigned printed) { return (printed + 20) % 100; }

// Writes three two-digit fields with `marks` (two characters) between.
void write_three(line_writer& out, const unsigned (&fields)[3], const char* marks) {
  out.two_digits(fields[0]);
  out.put(marks[0]);
  out.two_digits(fields[1]);
  out.put(marks[1]);
  out.two_digits(fields[2]);
}

// Reads three two-digit fields with `marks` between from the `length`
// bytes of `text`, each at most its limit. Returns false where they are
// not as write_three writes them.
bool read_three(const char* text, std::size_t length, const char* marks,
                const unsigned (&limits)[3], unsigned (&fields)[3]) {
  if (length != 8 || text[2] != marks[0] || text[5] != marks[1]) return false;
  for (int i = 0; i < 3; ++i) {
    fields[i] = two_digits(text + 3 * i);
    if (fields[i] > limits[i]) return false;
  }
  return true;
}

// A cell of the heading, `heading` left-justified in `places`, or of the
// rule under it, `places` dashes; the gap after it but for the last.
void write_head_cell(line_writer& out, const char* heading, std::size_t places, bool dashes,
                     bool last) {
  const std::size_t size = dashes ? places : std::strlen(heading);
  for (std::size_t i = 0; i < size; ++i) out.put(dashes ? '-' : heading[i]);
  if (!last) out.blanks(places - size + gap);
}

// The heading's line, or with `dashes` the rule's, in `line`.
std::size_t format_head_line(char* line, bool dashes) {
  line_writer out{line};
  write_head_cell(out, name_heading, name_columns, dashes, false);
  for (std::size_t i = 0; i < figure_count; ++i)
    write_head_cell(out, figure_columns[i].heading, figure_columns[i].places, dashes,
                    i + 1 == figure_count);
  out.put('\n');
  return out.length_from(line);
}

// The longest head line: the widest cells, their gaps and the newline.
constexpr std::size_t head_size = [] {
  std::size_t size = name_columns + 1;
  for (const figure_column& column : figure_columns) size += gap + column.places;
  return size;
}();

// True when `length` bytes of `line` are the head line `dashes` chooses,
// without its newline.
bool is_head_line(const char* line, std::size_t length, bool dashes) {
  char head[head_size];
  return format_head_line(head, dashes) == length + 1 && std::memcmp(line, head, length) == 0;
}

// Reads a file line, right to left: each figure with the blanks that
// justify it and the gap before it, then the name. Returns false where
// `line` is not one.
bool read_file_line(const char* line, std::size_t length, listing_line* read) {
  std::size_t end = length;
  for (std::size_t i = figure_count; i-- > 0;) {
    const figure_column& column = figure_columns[i];
    std::size_t start = end;
    while (start > 0 && line[start - 1] != ' ' && end - start <= column.most) --start;
    const std::size_t size = end - start;
    const std::size_t justified = gap + (size < column.places ? column.places - size : 0);
    if (size == 0 || size > column.most || start < justified ||
        !column.read(line + start, size, &read->figures) ||
        !blanks(line + start - justified, justified))
      return false;
    end = start - justified;
  }
  if (end < name_columns) return false;
  while (end > 0 && line[end - 1] == ' ') --end;
  read->length = end;
  return true;
}

}  // namespace

void write_length(line_writer& out, const file_figures& figures) { out.decimal(figures.length); }

bool read_length(const char* text, std::size_t length, file_figures* figures) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (!is_digit(text[i])) return false;
    const unsigned digit = static_cast<unsigned>(text[i] - '0');
    // A length past 64 bits was never printed.
    if (value > (~std::uint64_t{0} - digit) / 10) return false;
    value = value * 10 + digit;
  }
  figures->length = value;
  return true;
}

void write_date(line_writer& out, const file_figures& figures) {
  const unsigned date = figures.date;
  write_three(out, {(date >> 5) & 15u, date & 31u, printed_year(date >> 9)}, "--");
}

bool read_date(const char* text, std::size_t length, file_figures* figures) {
  unsigned fields[3];
  if (!read_three(text, length, "--", {15, 31, 99}, fields)) return false;
  figures->date =
      static_cast<std::uint16_t>(year_field(fields[2]) << 9 | fields[0] << 5 | fields[1]);
  return true;
}

void write_time(line_writer& out, const file_figures& figures) {
  const unsigned time = figures.time;
  write_three(out, {time >> 11, (time >> 5) & 63u, (time & 31u) * 2u}, ":.");
}

bool read_time(const char* text, std::size_t length, file_figures* figures) {
  unsigned fields[3];
  // The packed time keeps two-second steps: an odd second was never printed.
  if (!read_three(text, length, ":.", {31, 63, 62}, fields) || fields[2] % 2 != 0) return false;
  figures->time = static_cast<std::uint16_t>(fields[0] << 11 | fields[1] << 5 | fields[2] / 2);
  return true;
}

void write_checksum(line_writer& out, const file_figures& figures) {
  out.text("0x");
  out.hex8(figures.checksum);
}

bool read_checksum(const char* text, std::size_t length, file_figures* figures) {
  if (length != 10 || text[0] != '0' || text[1] != 'x') return false;
  std::uint32_t value = 0;
  for (std::size_t i = 2; i < length; ++i) {
    const char c = text[i];
    const unsigned digit = is_digit(c)            ? unsigned(c - '0')
                           : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                           : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                                                  : 16;
    if (digit == 16) return false;
    value = value << 4 | digit;
  }
  figures->checksum = value;
  return true;
}

file_figures printed_stamp(file_figures figures) {
  const unsigned date = figures.date;
  figures.date =
      static_cast<std::uint16_t>(year_field(printed_year(date >> 9)) << 9 | (date & 0x1FF));
  return figures;
}

bool write_heading(line_sink write) {
  char line[head_size];
  const bool heading = write(line, format_head_line(line, false));
  return write(line, format_head_line(line, true)) && heading;
}

bool write_named_line(line_sink write, const char* words, const char* text, std::size_t length) {
  const bool ok = write(words, std::strlen(words)) && write_printable(write, text, length);
  return write("\n", 1) && ok;
}

std::size_t format_file_line(char* line, const char* name, const file_figures& figures) {
  line_writer out{line};
  const printed_text shown =
      out.printable(name, std::strlen(name), line_size - figures_size, any_columns);
  out.blanks(shown.columns < name_columns ? name_columns - shown.columns : 0);
  for (const figure_column& column : figure_columns) {
    char text[32];
    static_assert(sizeof text >= 20);
    line_writer field{text};
    column.write(field, figures);
    const std::size_t size = field.length_from(text);
    out.blanks(gap + (size < column.places ? column.places - size : 0));
    std::memcpy(out.next, text, size);
    out.next += size;
  }
  out.put('\n');
  return out.length_from(line);
}

void write_stamp(line_writer& out, const file_figures& figures) {
  write_date(out, figures);
  out.blanks(gap);
  write_time(out, figures);
}

listing_line read_line(const char* line, std::size_t length) {
  listing_line read{line_kind::foreign, line, 0, {}};
  if (blanks(line, length))
    read.kind = line_kind::blank;
  else if (read_file_line(line, length, &read))
    read.kind = line_kind::file;
  else if (is_head_line(line, length, false))
    read.kind = line_kind::heading;
  else if (is_head_line(line, length, true))
    read.kind = line_kind::rule;
  else {
    static const struct {
      const char* words;
      line_kind kind;
    } named[] = {{words_folder, line_kind::folder},
                 {words_no_folder, line_kind::no_folder},
                 {words_not_opened, line_kind::no_figures},
                 {words_not_read, line_kind::no_figures}};
    for (const auto& form : named) {
      const std::size_t size = std::strlen(form.words);
      if (length <= size || std::memcmp(line, form.words, size) != 0) continue;
      read = {form.kind, line + size, length - size, {}};
      break;
    }
  }
  return read;
}
