// SPDX-License-Identifier: MIT
#include "wtf8.h"

#include <cstdint>

#include "utf8.h"

namespace {

// Converts names between UTF-16 and WTF-8. In wide_to_wtf8 the two range tests decide whether
// neighbouring units join into one code point; wtf8_to_wide takes its code points from decode_utf8
// and splits those past U+FFFF in two. Both check the room before each character and keep one
// element back for the terminator.
bool is_high_surrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

bool wide_to_wtf8(const wchar_t* wide, char* out, std::size_t size) {
  std::size_t used = 0;
  for (; *wide != L'\0'; ++wide) {
    std::uint32_t point = static_cast<std::uint16_t>(wide[0]);
    // A surrogate pair is one code point; a lone surrogate stays itself.
    if (is_high_surrogate(point) && is_low_surrogate(static_cast<std::uint16_t>(wide[1]))) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      point = 0x10000 + ((point - 0xD800) << 10) + (static_cast<std::uint16_t>(wide[1]) - 0xDC00);
      ++wide;
    }
    const std::size_t length = point < 0x80 ? 1 : point < 0x800 ? 2 : point < 0x10000 ? 3 : 4;
    // Equality fails too, as the terminator still needs its byte; so `used` stays below `size` and
    // the subtraction cannot wrap.
    if (size - used <= length) return false;
    if (length == 1) {
      out[used++] = static_cast<char>(point);
      continue;
    }
    // The lead byte holds the length's marker and the top bits; each
    // continuation byte, six bits more.
    static const unsigned char markers[] = {0, 0, 0xC0, 0xE0, 0xF0};
    out[used++] = static_cast<char>(markers[length] | (point >> (6 * (length - 1))));
    // U+65E5 has lead byte E6, then 97 for i = 1 and A5 for i = 0.
    for (std::size_t i = length - 1; i-- > 0;)
      out[used++] = static_cast<char>(0x80 | ((point >> (6 * i)) & 0x3F));
  }
  out[used] = '\0';
  return true;
}

long wtf8_to_wide(const char* text, std::size_t count, wchar_t* wide, std::size_t size) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t units = 0;
  while (count > 0) {
    const utf8_character character = decode_utf8(bytes, count);
    // A length of 0 would leave `count` as it is and the loop without end.
    if (character.length == 0) return -1;
    const std::size_t needed = character.point < 0x10000 ? 1 : 2;
    if (size - units <= needed) return -1;
    if (needed == 1) {
      wide[units++] = static_cast<wchar_t>(character.point);
    } else {
      const std::uint32_t above = character.point - 0x10000;
      wide[units++] = static_cast<wchar_t>(0xD800 + (above >> 10));
      wide[units++] = static_cast<wchar_t>(0xDC00 + (above & 0x3FF));
    }
    bytes += character.length;
    count -= character.length;
  }
  wide[units] = L'\0';
  return static_cast<long>(units);
}
