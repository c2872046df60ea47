// SPDX-License-Identifier: MIT
// How much the MS-DOS build may hold: paths it opens and standard output
// it gathers (platform.h).
#pragma once

#include <cstddef>
#include <cstdint>

// Room for the longest path MS-DOS opens: a drive, a directory of up to
// 255 characters and an 8.3 name fit in 259, and the terminator.
inline constexpr std::size_t open_path_size = 260;

// How much standard output is gathered before it is written: the one 64
// KiB segment holds the program and all its data.
inline constexpr std::size_t output_buffer_size = 512;

// The separator a tree walk puts after a folder where the pattern gave
// none.
inline constexpr char folder_separator = '\\';

// How many files of a listing the check takes in at once, each batch
// checked against one search of its folder: a few, in a 64 KiB program.
inline constexpr std::size_t check_batch = 64;

// Whether the system finds a name without regard to case: it does.
inline constexpr bool names_ignore_case = true;

// How much of the check's listing is read at once: the one segment is small.
inline constexpr std::size_t input_buffer_size = 512;

// What an audit (zepcheck LISTING PATTERN) holds: a fingerprint of each
// listed file's path, as many as `audit_listed_most`; and the files the
// pattern matches that the listing does not list, as many as
// `audit_unlisted_most`, with `audit_unlisted_bytes` for their paths.
// Names fold case as UTF-8 where `names_are_utf8`, else byte by byte.
using audit_key = std::uint32_t;
inline constexpr std::size_t audit_listed_most = 2048;
inline constexpr std::size_t audit_unlisted_most = 16;
inline constexpr std::size_t audit_unlisted_bytes = 512;
inline constexpr bool names_are_utf8 = false;

// How many levels below its top folder a tree walk holds open
// (search/tree_walk.h). A path MS-DOS takes holds at most 64 characters, a folder in two of
// them at the least: no deeper tree can be searched.
inline constexpr std::size_t tree_depth_most = 32;
