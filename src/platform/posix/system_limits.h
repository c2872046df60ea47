// SPDX-License-Identifier: MIT
// How much the POSIX build may hold: paths it opens and standard output
// it gathers (platform.h).
#pragma once

#include <cstddef>

// Room for the longest path the system opens (PATH_MAX on Linux), and its
// terminator.
inline constexpr std::size_t open_path_size = 4096;

// How much standard output is gathered before it is written: in large writes.
inline constexpr std::size_t output_buffer_size = 64 * 1024;

// The separator a tree walk puts after a folder where the pattern gave
// none.
inline constexpr char folder_separator = '/';

// How many files of a listing the check takes in at once, each batch
// checked against one search of its folder.
inline constexpr std::size_t check_batch = 16384;

// Whether the system finds a name without regard to case.
inline constexpr bool names_ignore_case = false;

// How much of the check's listing is read at once.
inline constexpr std::size_t input_buffer_size = 64 * 1024;
