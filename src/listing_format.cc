// SPDX-License-Identifier: MIT
#include "listing_format.h"

#include <cstring>

#include "line_writer.h"
#include "printable.h"
#include "search/pattern.h"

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

// Reads the decimal digits of `length` bytes of `text` into `*value`.
// Returns false where they are not digits, or would overflow: a length
// past 64 bits was never printed.
bool read_length(const char* text, std::size_t length, std::uint64_t* value) {
  // Worked out here, not as the digits come: the MS-DOS build has no
  // 64-bit division.
  constexpr std::uint64_t most_tenth = ~std::uint64_t{0} / 10;
  constexpr unsigned most_last_digit = ~std::uint64_t{0} % 10;
  *value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (!is_digit(text[i])) return false;
    const unsigned digit = static_cast<unsigned>(text[i] - '0');
    if (*value > most_tenth || (*value == most_tenth && digit > most_last_digit)) return false;
    *value = *value * 10 + digit;
  }
  return true;
}

// Reads the eight hex digits at `text` into `*value`. Returns false when
// they are not hex digits.
bool read_hex8(const char* text, std::uint32_t* value) {
  *value = 0;
  for (int i = 0; i < 8; ++i) {
    const char c = text[i];
    const unsigned digit = is_digit(c)            ? unsigned(c - '0')
                           : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                           : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                                                  : 16;
    if (digit == 16) return false;
    *value = *value << 4 | digit;
  }
  return true;
}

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

// Reads one figure, the `length` bytes of `text` that write_figure wrote,
// into `*figures`. Returns false where they are no such text.
inline bool read_one(figure shown, const char* text, std::size_t length, file_figures* figures) {
  unsigned fields[3];
  switch (shown) {
    case figure::length:
      return read_length(text, length, &figures->length);
    case figure::date:
      if (!read_three(text, length, "--", {15, 31, 99}, fields)) return false;
      figures->date =
          static_cast<std::uint16_t>(year_field(fields[2]) << 9 | fields[0] << 5 | fields[1]);
      return true;
    case figure::time:
      // The packed time keeps two-second steps: an odd second was never
      // printed.
      if (!read_three(text, length, ":.", {31, 63, 62}, fields) || fields[2] % 2 != 0) return false;
      figures->time = static_cast<std::uint16_t>(fields[0] << 11 | fields[1] << 5 | fields[2] / 2);
      return true;
    case figure::checksum:
      return length == 10 && text[0] == '0' && text[1] == 'x' &&
             read_hex8(text + 2, &figures->checksum);
  }
  return false;
}

// A line of the head: the heading, or with `dashes` the rule under it,
// each cell left-justified in its column with the gap after it but for
// the last. Worked out as the program is compiled, so that both lines are
// text of their own like any other constant.
constexpr std::size_t head_size = [] {
  std::size_t size = name_columns + 1;
  for (const figure_column& column : figure_columns) size += gap + column.places;
  return size;
}();
struct head_line {
  char text[head_size];
  std::size_t length;  // its newline with it
};
constexpr head_line make_head_line(bool dashes) {
  head_line line{};
  const auto cell = [&](const char* heading, std::size_t places, bool last) {
    std::size_t size = 0;
    for (; dashes ? size < places : heading[size] != '\0'; ++size)
      line.text[line.length++] = dashes ? '-' : heading[size];
    for (; !last && size < places + gap; ++size) line.text[line.length++] = ' ';
  };
  cell(name_heading, name_columns, false);
  for (std::size_t i = 0; i < figure_count; ++i)
    cell(figure_columns[i].heading, figure_columns[i].places, i + 1 == figure_count);
  line.text[line.length++] = '\n';
  return line;
}
constexpr head_line heading = make_head_line(false), rule = make_head_line(true);

// True when `length` bytes of `line` are `head`, without its newline.
bool is_head_line(const char* line, std::size_t length, const head_line& head) {
  return head.length == length + 1 && std::memcmp(line, head.text, length) == 0;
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
        !read_one(column.shown, line + start, size, &read->figures) ||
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

void write_figure(line_writer& out, figure shown, const file_figures& figures) {
  const unsigned date = figures.date, time = figures.time;
  switch (shown) {
    case figure::length:
      out.decimal(figures.length);
      break;
    case figure::date:
      write_three(out, {(date >> 5) & 15u, date & 31u, printed_year(date >> 9)}, "--");
      break;
    case figure::time:
      write_three(out, {time >> 11, (time >> 5) & 63u, (time & 31u) * 2u}, ":.");
      break;
    case figure::checksum:
      out.text("0x");
      out.hex8(figures.checksum);
      break;
  }
}

file_figures printed_stamp(file_figures figures) {
  const unsigned date = figures.date;
  figures.date =
      static_cast<std::uint16_t>(year_field(printed_year(date >> 9)) << 9 | (date & 0x1FF));
  return figures;
}

bool write_heading(line_sink write) {
  const bool heading_ok = write(heading.text, heading.length);
  return write(rule.text, rule.length) && heading_ok;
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
    write_figure(field, column.shown, figures);
    const std::size_t size = field.length_from(text);
    out.blanks(gap + (size < column.places ? column.places - size : 0));
    std::memcpy(out.next, text, size);
    out.next += size;
  }
  out.put('\n');
  return out.length_from(line);
}

bool starts_block(const listing_line& read, bool* after_folder) {
  const bool starts =
      read.kind == line_kind::folder || (read.kind == line_kind::heading && !*after_folder);
  if (read.kind != line_kind::blank) *after_folder = read.kind == line_kind::folder;
  return starts;
}

listing_line read_line(const char* line, std::size_t length) {
  listing_line read{line_kind::foreign, line, 0, {}};
  if (blanks(line, length))
    read.kind = line_kind::blank;
  else if (read_file_line(line, length, &read))
    read.kind = line_kind::file;
  else if (is_head_line(line, length, heading))
    read.kind = line_kind::heading;
  else if (is_head_line(line, length, rule))
    read.kind = line_kind::rule;
  else {
    for (const named_line& form : named_lines) {
      const std::size_t size = std::strlen(form.words);
      if (length <= size || std::memcmp(line, form.words, size) != 0) continue;
      read = {form.kind, line + size, length - size, {}};
      // A folder is printed with the separator that ends it.
      if (form.kind == line_kind::folder && !is_separator(line[length - 1]))
        read.kind = line_kind::foreign;
      break;
    }
  }
  // A name prints its control characters as `?`: a name or folder that
  // holds one (a NUL, a CR alone between lines) is none a listing holds.
  // The rest of a line that is read as one holds none: its figures are
  // digits, its head and rule the listing's own.
  for (std::size_t at = 0; at < read.length; ++at)
    if (static_cast<unsigned char>(read.text[at]) < 0x20 || read.text[at] == 0x7F)
      read.kind = line_kind::foreign;
  return read;
}
