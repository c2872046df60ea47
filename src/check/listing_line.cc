// SPDX-License-Identifier: MIT
#include "check/listing_line.h"

#include <cstring>

namespace {

// The bytes a file line holds after its length: the gap, the date, the
// time and the CRC-32, each after a gap.
constexpr std::size_t after_length = gap + date_places + gap + time_places + gap + checksum_places;

// True when `length` bytes of `line` are `text`, whose end is a newline
// where it has one.
bool is_line(const char* line, std::size_t length, const char* text) {
  return std::strlen(text) == length + 1 && std::memcmp(line, text, length) == 0;
}

// Where what follows `prefix` begins in `line`, or 0 when it does not begin
// with it or nothing follows.
std::size_t after_prefix(const char* line, std::size_t length, const char* prefix) {
  const std::size_t size = std::strlen(prefix);
  return length > size && std::memcmp(line, prefix, size) == 0 ? size : 0;
}

bool blanks(const char* text, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (text[i] != ' ') return false;
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The two decimal digits at `text`, or 100 when they are not digits.
unsigned two_digits(const char* text) {
  return is_digit(text[0]) && is_digit(text[1]) ? unsigned(text[0] - '0') * 10 + (text[1] - '0')
                                                : 100;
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

// Reads the date and time fields at `text` ("MM-DD-YY  hh:mm.ss") into the
// packed words. Returns false where they are not as the listing prints
// them.
bool read_stamp(const char* text, file_figures* figures) {
  const unsigned month = two_digits(text), day = two_digits(text + 3), year = two_digits(text + 6);
  const char* clock = text + date_places + gap;
  const unsigned hours = two_digits(clock), minutes = two_digits(clock + 3),
                 seconds = two_digits(clock + 6);
  if (text[2] != '-' || text[5] != '-' || !blanks(text + date_places, gap) || clock[2] != ':' ||
      clock[5] != '.' || month > 15 || day > 31 || year > 99 || hours > 31 || minutes > 63 ||
      seconds > 62 || seconds % 2 != 0)
    return false;
  figures->date = static_cast<std::uint16_t>((year + 20) % 100 << 9 | month << 5 | day);
  figures->time = static_cast<std::uint16_t>(hours << 11 | minutes << 5 | seconds / 2);
  return true;
}

// Reads a file line, right to left: its fixed fields, then the length's
// digits, then the blanks that justify it and the gap, and the name before
// them. Returns false where `line` is not one.
bool read_file_line(const char* line, std::size_t length, listing_line* read) {
  if (length < name_columns + gap + 1 + after_length) return false;
  const char* tail = line + length - after_length;
  const char* checksum = line + length - checksum_places;
  if (!blanks(tail, gap) || !read_stamp(tail + gap, &read->figures) ||
      !blanks(checksum - gap, gap) || checksum[0] != '0' || checksum[1] != 'x' ||
      !read_hex8(checksum + 2, &read->figures.checksum))
    return false;
  std::size_t digits_start = length - after_length;
  std::uint64_t value = 0, scale = 1;
  while (digits_start > 0 && is_digit(line[digits_start - 1]) &&
         length - after_length - digits_start < length_most) {
    const std::uint64_t digit = static_cast<std::uint64_t>(line[--digits_start] - '0');
    // The twentieth digit may overflow: such a length was never printed.
    if (scale == 10000000000000000000u && digit > 1) return false;
    if (value + digit * scale < value) return false;
    value += digit * scale;
    scale *= 10;
  }
  const std::size_t digit_count = length - after_length - digits_start;
  const std::size_t justified =
      gap + (digit_count < length_places ? length_places - digit_count : 0);
  if (digit_count == 0 || digits_start < name_columns + justified ||
      !blanks(line + digits_start - justified, justified))
    return false;
  std::size_t name_end = digits_start - justified;
  while (name_end > 0 && line[name_end - 1] == ' ') --name_end;
  read->figures.length = value;
  read->length = name_end;
  return true;
}

// Sets `*minutes` to the minutes from a fixed day to the date and time of
// `figures`, its seconds left out. Returns false where its date is no day.
bool moment(const file_figures& figures, std::uint32_t* minutes) {
  const unsigned month = (figures.date >> 5) & 15, day = figures.date & 31;
  if (month < 1 || month > 12 || day < 1) return false;
  // Days from a 1st of March, so that a leap day ends its year.
  const std::uint32_t year = 1980 + (figures.date >> 9) - (month <= 2 ? 1 : 0);
  const std::uint32_t days = year * 365 + year / 4 - year / 100 + year / 400 +
                             (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day;
  *minutes = days * 1440 + (figures.time >> 11) * 60u + ((figures.time >> 5) & 63);
  return true;
}

// True when the two dates and times are the same, or an hour apart.
bool same_or_an_hour_apart(const file_figures& a, const file_figures& b) {
  if (a.date == b.date && a.time == b.time) return true;
  std::uint32_t first, second;
  if ((a.time & 31) != (b.time & 31) || !moment(a, &first) || !moment(b, &second)) return false;
  return first - second == 60 || second - first == 60;
}

}  // namespace

listing_line read_line(const char* line, std::size_t length) {
  listing_line read{line_kind::foreign, line, 0, {}};
  if (blanks(line, length))
    read.kind = line_kind::blank;
  else if (read_file_line(line, length, &read))
    read.kind = line_kind::file;
  else if (is_line(line, length, line_heading))
    read.kind = line_kind::heading;
  else if (is_line(line, length, line_rule))
    read.kind = line_kind::rule;
  else {
    static const struct {
      const char* prefix;
      line_kind kind;
    } named[] = {{"Listing for ", line_kind::folder},
                 {"Can't list folder ", line_kind::no_folder},
                 {"Can't open ", line_kind::no_figures},
                 {"Can't read ", line_kind::no_figures}};
    for (const auto& form : named) {
      const std::size_t start = after_prefix(line, length, form.prefix);
      if (start == 0) continue;
      read = {form.kind, line + start, length - start, {}};
      break;
    }
  }
  return read;
}

file_figures printed_stamp(file_figures figures) {
  figures.date =
      static_cast<std::uint16_t>(((figures.date >> 9) % 100) << 9 | (figures.date & 0x1FF));
  return figures;
}

verdict judge(const file_figures& listed, const file_figures& now) {
  if (listed.length == now.length && listed.checksum == now.checksum) return verdict::ok;
  return same_or_an_hour_apart(listed, now) ? verdict::damaged : verdict::changed;
}
