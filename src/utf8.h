// SPDX-License-Identifier: MIT
// Reading UTF-8, as the Linux and Windows builds hold names: one decoder
// for printing names and for handing them back to Windows.
#pragma once

#include <cstddef>
#include <cstdint>

// One character read from UTF-8: its code point and its length in bytes,
// or a length of 0 when the bytes at hand are not a well-formed sequence.
struct utf8_character {
  std::uint32_t point;
  std::size_t length;
};

// Decodes the character that starts `text`, `count` bytes at most (at
// least 1), by the well-formed forms of UTF-8: no overlong form, nothing
// past U+10FFFF. It also takes the three-byte form of a surrogate, which
// is how WTF-8 spells a lone surrogate of a Windows name; the callers
// decide what such a point means. The second byte's range depends on the
// first; every later byte is 0x80 to 0xBF.
inline utf8_character decode_utf8(const unsigned char* text, std::size_t count) {
  const unsigned char lead = text[0];
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  std::uint32_t point;
  unsigned char low = 0x80, high = 0xBF;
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
    if ((text[i] & 0xC0) != 0x80) return {0, 0};
    point = (point << 6) | (text[i] & 0x3Fu);
  }
  return {point, length};
}

// True for the code points that UTF-16 spends on surrogates.
inline bool is_surrogate(std::uint32_t point) { return point >= 0xD800 && point <= 0xDFFF; }

// How many of `count` bytes of UTF-8 end with a whole character: a
// character cut at the end waits for the rest of its bytes, as a console,
// which takes characters, must have them whole.
inline std::size_t whole_characters(const char* text, std::size_t count) {
  std::size_t start = count;
  while (start > 0 && count - start < 4 &&
         (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
    --start;
  if (start == 0) return count;
  const auto lead = static_cast<unsigned char>(text[start - 1]);
  // A byte that starts no sequence (F8 to FF) is a character of its own.
  const std::size_t length = lead >= 0xF8   ? 1
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 1;
  return count - start + 1 < length ? start - 1 : count;
}
