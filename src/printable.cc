// SPDX-License-Identifier: MIT
// Names as UTF-8, the text of the Linux and Windows builds. The table of
// code points that are not one plain column is generated from the Unicode
// Character Database by unicode_table.py, which says what each kind holds
// and why.
#include "printable.h"

#include <cstdint>

#include "utf8.h"

namespace {

enum code_kind : unsigned char { plain, hidden, zero, wide };

struct code_range {
  std::uint32_t first, last;
  code_kind kind;
};

constexpr code_range unicode_table[] = {
#include "unicode_table.inc"
};

// The kind of code point `point`: a binary search of the table.
code_kind kind_of(std::uint32_t point) {
  std::size_t low = 0, high = sizeof unicode_table / sizeof unicode_table[0];
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    if (point < unicode_table[middle].first)
      high = middle;
    else if (point > unicode_table[middle].last)
      low = middle + 1;
    else
      return unicode_table[middle].kind;
  }
  return plain;
}

}  // namespace

printed_text print_form(char* out, std::size_t room, std::size_t columns, const char* text,
                        std::size_t count) {
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(text);
  printed_text done{0, 0, 0};
  // A mark that takes no column still joins the character before it at
  // the last column.
  while (done.read < count && done.written < room) {
    const unsigned char byte = bytes[done.read];
    // ASCII, the common case, takes no decoding.
    if (byte < 0x80) {
      if (done.columns == columns) break;
      out[done.written++] = byte < 0x20 || byte == 0x7F ? '?' : static_cast<char>(byte);
      ++done.read;
      ++done.columns;
      continue;
    }
    // A lone surrogate prints as one '?', as it is one unit of a Windows
    // name; any other ill-formed byte, as a '?' of its own.
    const utf8_character character = decode_utf8(bytes + done.read, count - done.read);
    const code_kind kind =
        character.length == 0 || is_surrogate(character.point) ? hidden : kind_of(character.point);
    if (kind == hidden) {
      if (done.columns == columns) break;
      out[done.written++] = '?';
      done.read += character.length != 0 ? character.length : 1;
      ++done.columns;
      continue;
    }
    const std::size_t width = kind == zero ? 0 : kind == wide ? 2 : 1;
    if (room - done.written < character.length || columns - done.columns < width) break;
    for (std::size_t i = 0; i < character.length; ++i) out[done.written++] = text[done.read++];
    done.columns += width;
  }
  return done;
}
