// SPDX-License-Identifier: MIT
// How a name prints: every name and directory the listing shows passes
// through here, so that nothing in it can hide or reorder what a line
// shows, and so that its columns are counted as a terminal shows them.
// Each system supplies its own rule: UTF-8 on Linux and Windows, the
// OEM code page's bytes on MS-DOS.
#pragma once

#include <cstddef>

// What print_form did: the bytes of text it took, the bytes it wrote and
// the columns they fill.
struct printed_text {
  std::size_t read;
  std::size_t written;
  std::size_t columns;
};

// No limit on the columns print_form may fill.
inline constexpr std::size_t any_columns = ~std::size_t{0};

// Writes the printable form of `count` bytes of `text` to `out`, which has
// room for `room` bytes, in at most `columns` columns; it never writes more
// bytes than it reads, and stops before a character that would not fit, so
// that none is cut.
printed_text print_form(char* out, std::size_t room, std::size_t columns, const char* text,
                        std::size_t count);

// Passes `count` bytes of `text` in their printable form to `write`, in
// chunks that end between characters. Returns false once `write` has.
// The same on every system (write_printable.cc), whatever its print_form.
bool write_printable(bool (*write)(const char*, std::size_t), const char* text, std::size_t count);
