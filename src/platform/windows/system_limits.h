// SPDX-License-Identifier: MIT
// How much the Windows build may hold: paths it opens and standard output
// it gathers (platform.h).
#pragma once

#include <cstddef>
#include <cstdint>

// Room for the longest path the system opens, 32,767 UTF-16 units, at
// most three bytes each in UTF-8, and its terminator.
inline constexpr std::size_t open_path_size = 32768 * 3;

// How much standard output is gathered before it is written: in large writes.
inline constexpr std::size_t output_buffer_size = 64 * 1024;

// The separator a tree walk puts after a folder where the pattern gave
// none.
inline constexpr char folder_separator = '\\';

// How many files of a listing the check takes in at once, each batch
// checked against one search of its folder.
inline constexpr std::size_t check_batch = 16384;

// Whether the system finds a name without regard to case: it does.
inline constexpr bool names_ignore_case = true;

// How much of the check's listing is read at once.
inline constexpr std::size_t input_buffer_size = 64 * 1024;

// What an audit (zepcheck LISTING PATTERN) holds: a fingerprint of each
// listed file's path, as many as `audit_listed_most`; and the files the
// pattern matches that the listing does not list, as many as
// `audit_unlisted_most`, with `audit_unlisted_bytes` for their paths.
// Names fold case as UTF-8 where `names_are_utf8`, else byte by byte.
using audit_key = std::uint64_t;
inline constexpr std::size_t audit_listed_most = 1 << 19;
inline constexpr std::size_t audit_unlisted_most = 1 << 16;
inline constexpr std::size_t audit_unlisted_bytes = 1 << 23;
inline constexpr bool names_are_utf8 = true;

// How many levels below its top folder a tree walk holds open
// (search/tree_walk.h). A path holds some 16,000 folders; each level keeps a record of some
// 800 bytes, so the walk holds 1,024 of them (0.8 MB), deeper than any
// tree a program makes but one made to be deep.
inline constexpr std::size_t tree_depth_most = 1024;
