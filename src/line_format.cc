// SPDX-License-Identifier: MIT
#include "line_format.h"

#include <cstring>

#include "printable.h"

namespace {

// Divides `*value` by ten in place and returns the remainder. It goes by
// long division, 16 bits at a time, so that no step divides more than 32
// bits: a 16-bit CPU has no 64-bit division, and the compiler's helper for
// it is not there in a build without a C runtime. Each step divides
// (remainder * 65536 + next 16 bits), below 10 * 65536, by ten.
unsigned divide_by_ten(std::uint64_t* value) {
  std::uint64_t quotient = 0;
  std::uint32_t remainder = 0;
  for (int shift = 48; shift >= 0; shift -= 16) {
    const std::uint32_t part = (remainder << 16) | ((*value >> shift) & 0xFFFFu);
    quotient |= static_cast<std::uint64_t>(part / 10u) << shift;
    remainder = part % 10u;
  }
  *value = quotient;
  return remainder;
}

// Appends pieces of a line left to right.
struct line_writer {
  char* next;

  void put(char c) { *next++ = c; }

  void text(const char* s) {
    while (*s != '\0') put(*s++);
  }

  // Writes the name as it prints and returns the columns it fills. The
  // line has room for it: the printable form is never longer.
  std::size_t printable_name(const char* name) {
    const std::size_t length = std::strlen(name);
    const printed_text printed = print_form(next, length, any_columns, name, length);
    next += printed.written;
    return printed.columns;
  }

  void blanks(std::size_t count) {
    while (count-- > 0) put(' ');
  }

  // Decimal, right-justified in `width` places, or wider when it must be.
  void decimal(std::uint64_t value, std::size_t width, char fill) {
    char digits[20];
    const std::size_t count = format_decimal(digits, value);
    for (; width > count; --width) put(fill);
    for (std::size_t i = 0; i < count; ++i) put(digits[i]);
  }

  void hex8(std::uint32_t value) {
    static const char hex_digits[] = "0123456789ABCDEF";
    for (int shift = 28; shift >= 0; shift -= 4) put(hex_digits[(value >> shift) & 0xF]);
  }
};

}  // namespace

std::size_t format_decimal(char* out, std::uint64_t value) {
  char reversed[20];
  std::size_t count = 0;
  do reversed[count++] = static_cast<char>('0' + divide_by_ten(&value));
  while (value != 0);
  for (std::size_t i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
  return count;
}

std::size_t format_file_line(char* line, const char* name, std::uint64_t length, std::uint16_t date,
                             std::uint16_t time, std::uint32_t checksum) {
  line_writer out{line};
  const std::size_t shown = out.printable_name(name);
  out.blanks(shown < name_columns ? name_columns - shown : 0);
  out.blanks(gap);
  out.decimal(length, length_places, ' ');
  out.blanks(gap);

  // The year field counts from 1980; two digits of the year keep the Date
  // column eight wide past 1999.
  out.decimal((date & 0x01E0u) >> 5, 2, '0');
  out.put('-');
  out.decimal(date & 0x1Fu, 2, '0');
  out.put('-');
  out.decimal(((date >> 9) + 80u) % 100u, 2, '0');
  out.blanks(gap);
  out.decimal(time >> 11, 2, '0');
  out.put(':');
  out.decimal((time & 0x07E0u) >> 5, 2, '0');
  out.put('.');
  out.decimal((time & 0x1Fu) * 2u, 2, '0');
  out.blanks(gap);

  out.text("0x");
  out.hex8(checksum);
  out.put('\n');
  return static_cast<std::size_t>(out.next - line);
}

std::size_t format_name_line(char* line, const char* message, const char* name) {
  line_writer out{line};
  out.text(message);
  out.printable_name(name);
  out.put('\n');
  return static_cast<std::size_t>(out.next - line);
}
