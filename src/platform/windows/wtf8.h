// SPDX-License-Identifier: MIT
// Names between Windows and the program: the system spells them in
// UTF-16, which NTFS lets hold lone surrogates; the program holds them in
// WTF-8, UTF-8 that also spells a lone surrogate (as three bytes ED A0..BF
// xx), so that every name goes back to the system exactly as it came.
#pragma once

#include <cstddef>

// Writes the UTF-16 text `wide`, terminated, as WTF-8 into `out` (room
// for `size` bytes with the terminator). Returns false when it does not
// fit.
bool wide_to_wtf8(const wchar_t* wide, char* out, std::size_t size);

// Writes `count` bytes of the WTF-8 text `text` as UTF-16 into `wide`
// (room for `size` units with the terminator), terminated. Returns the
// units before the terminator, or -1 when they do not fit or the text is
// not WTF-8.
long wtf8_to_wide(const char* text, std::size_t count, wchar_t* wide, std::size_t size);
