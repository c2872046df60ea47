// SPDX-License-Identifier: MIT
// Appends the pieces of a line left to right, into a buffer its caller has
// sized: the listing's lines and the progress line are both built with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "decimal.h"
#include "printable.h"

struct line_writer {
  char* next;

  void put(char c) { *next++ = c; }

  void text(const char* s) {
    const std::size_t length = std::strlen(s);
    std::memcpy(next, s, length);
    next += length;
  }

  void blanks(std::size_t count) {
    while (count-- > 0) put(' ');
  }

  // Decimal, right-justified in `width` places, or wider where it must be.
  void decimal(std::uint64_t value, std::size_t width = 0) {
    char digits[20];
    const std::size_t count = format_decimal(digits, value);
    blanks(width > count ? width - count : 0);
    for (std::size_t i = 0; i < count; ++i) put(digits[i]);
  }

  // Two decimal digits, with a leading 0: `value` is below 100.
  void two_digits(unsigned value) {
    if (value < 10) put('0');
    decimal(value);
  }

  // Eight hex digits, capitals.
  void hex8(std::uint32_t value) {
    static const char hex_digits[] = "0123456789ABCDEF";
    for (int shift = 28; shift >= 0; shift -= 4) put(hex_digits[(value >> shift) & 0xF]);
  }

  // The printable form of `count` bytes of `text`, in at most `room` bytes
  // and `columns` columns (print_form); returns what it wrote.
  printed_text printable(const char* text, std::size_t count, std::size_t room,
                         std::size_t columns) {
    const printed_text printed = print_form(next, room, columns, text, count);
    next += printed.written;
    return printed;
  }

  // The bytes written since `start`.
  std::size_t length_from(const char* start) const {
    return static_cast<std::size_t>(next - start);
  }
};
