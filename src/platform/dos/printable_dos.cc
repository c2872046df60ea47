// SPDX-License-Identifier: MIT
// Names on MS-DOS: bytes of the OEM code page, one column each. Only the
// control bytes can forge a line or drive the screen, so only they print
// as '?'; the bytes from 0x80 up are the code page's letters and lines.
#include "printable.h"

printed_text print_form(char* out, std::size_t room, std::size_t columns, const char* text,
                        std::size_t count) {
  std::size_t length = count < room ? count : room;
  if (columns < length) length = columns;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    out[i] = byte < 0x20 || byte == 0x7F ? '?' : text[i];
  }
  return {length, length, length};
}
