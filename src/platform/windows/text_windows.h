// Text at the edge of the Windows build: the program holds UTF-8, the
// system speaks UTF-16.
#pragma once

#include <windows.h>

#include <cstddef>

// Room for the longest path the system takes, with its terminator.
inline constexpr std::size_t wide_path_size = 32768;

// Turns the UTF-8 text `utf8` into UTF-16 in `wide` (room for `size`
// units). Returns false when it does not fit or is not UTF-8.
bool utf8_to_wide(const char* utf8, wchar_t* wide, std::size_t size);

// Turns the UTF-16 text `wide` into UTF-8 in `utf8` (room for `size`
// bytes). Returns false when it does not fit.
bool wide_to_utf8(const wchar_t* wide, char* utf8, std::size_t size);

// Turns the open path `path` into the long form (`\\?\` or
// `\\?\UNC\`) of the very file the search returned: its first
// `typed_length` bytes, the directory as the user typed it, are made an
// absolute path by the system's rules; the name after them is kept
// unchanged, so that no rule strips its trailing dots or blanks or takes
// it for a device. Returns false when it does not fit `wide_path_size`
// or is not UTF-8.
bool open_path_to_wide(const char* path, std::size_t typed_length, wchar_t* wide);

// Turns `utf8`, a path, into one the system opens at any length: a path
// too long for the old limit of 260 is made absolute and given the
// `\\?\` prefix. Returns false when it does not fit `wide_path_size`.
bool utf8_to_wide_path(const char* utf8, wchar_t* wide);
