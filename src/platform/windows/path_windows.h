// SPDX-License-Identifier: MIT
// Paths at the edge of the Windows build: the program holds WTF-8, the
// system speaks UTF-16 and rewrites paths that are not in its long form.
#pragma once

#include <windows.h>

#include <cstddef>

#include "search/dos_time.h"

// Room for the longest path the system takes, with its terminator.
inline constexpr std::size_t wide_path_size = 32768;

// Turns `path` into the long form (`\\?\` or `\\?\UNC\`) of the very
// file or search it names: its first `typed_length` bytes, the directory
// as the user typed it, are made an absolute path by the system's rules;
// the rest, a name the search returned or the pattern's last component,
// is kept unchanged, so that no rule strips its trailing dots or blanks
// or takes it for a device. The path is WTF-8 (wtf8.h). Returns false
// when it does not fit `wide_path_size` or is not WTF-8.
bool long_form_path(const char* path, std::size_t typed_length, wchar_t* wide);

// Turns `path`, a whole path as the user typed it (`.\x.lst`, `sub/x.lst`,
// `C:\dir\x.lst`), into the long form of what the system's rules make of
// it. Returns false when it does not fit or is not WTF-8.
bool typed_path(const char* path, wchar_t* wide);

// Packs a last-write time into MS-DOS words (find_windows.cc): a found
// file's, and the check's listing's.
dos_date_time pack_last_write(const FILETIME& written);
