// SPDX-License-Identifier: MIT
#include "printable.h"

// Pushes text through a fixed buffer piece by piece; a failed write makes the result false but
// stops nothing.
bool write_printable(bool (*write)(const char*, std::size_t), const char* text, std::size_t count) {
  char chunk[256];
  bool ok = true;
  while (count > 0) {
    const printed_text part = print_form(chunk, sizeof chunk, any_columns, text, count);
    ok = write(chunk, part.written) && ok;
    text += part.read;
    count -= part.read;
  }
  return ok;
}
