// SPDX-License-Identifier: MIT
// Names as UTF-8, the text of the Linux and Windows builds. The table of
// code points that are not one plain column is generated from the Unicode
// Character Database by unicode_table.py, which says what each kind holds
// and why.
#include "printable.h"

#include <cstdint>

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

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// One character read from UTF-8: its code point and length in bytes, or a
// length of 0 when the bytes at hand are not a well-formed sequence.
struct decoded {
  std::uint32_t point;
  std::size_t length;
};

// Decodes the sequence that starts `text`, `count` bytes at most, by the
// well-formed forms of UTF-8: no overlong form, nothing past U+10FFFF,
// and a surrogate only as the one three-byte form WTF-8 gives a lone
// surrogate of a Windows name (it then prints as one '?', as it is one
// unit there). The second byte's range depends on the first.
decoded decode(const unsigned char* text, std::size_t count) {
  const unsigned char lead = text[0];
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  std::uint32_t point;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {0, 0};
  }
  if (count < length || text[1] < low || text[1] > high) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if (!is_continuation(text[i])) return {0, 0};
    point = (point << 6) | (text[i] & 0x3Fu);
  }
  return {point, length};
}

bool is_surrogate(std::uint32_t point) { return point >= 0xD800 && point <= 0xDFFF; }

}  // namespace

printed_text print_form(char* out, std::size_t room, const char* text, std::size_t count) {
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(text);
  printed_text done{0, 0, 0};
  while (done.read < count && done.written < room) {
    const unsigned char byte = bytes[done.read];
    // ASCII, the common case, takes no decoding.
    if (byte < 0x80) {
      out[done.written++] = byte < 0x20 || byte == 0x7F ? '?' : static_cast<char>(byte);
      ++done.read;
      ++done.columns;
      continue;
    }
    const decoded character = decode(bytes + done.read, count - done.read);
    const code_kind kind =
        character.length == 0 || is_surrogate(character.point) ? hidden : kind_of(character.point);
    if (kind == hidden) {
      out[done.written++] = '?';
      done.read += character.length != 0 ? character.length : 1;
      ++done.columns;
      continue;
    }
    if (room - done.written < character.length) break;
    for (std::size_t i = 0; i < character.length; ++i) out[done.written++] = text[done.read++];
    done.columns += kind == zero ? 0 : kind == wide ? 2 : 1;
  }
  return done;
}
