// SPDX-License-Identifier: MIT
// How much the fake system (fake_platform.h) may hold, in the place of a
// platform folder's.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t open_path_size = 4096;

// Small, so that a listing of a few lines fills it more than once.
inline constexpr std::size_t output_buffer_size = 128;

// The separator a tree walk puts after a folder where the pattern gave
// none.
inline constexpr char folder_separator = '/';

// How many files of a listing the check takes in at once: few, so that the
// tests cross a batch's end.
inline constexpr std::size_t check_batch = 4;

// Whether the system finds a name without regard to case.
inline constexpr bool names_ignore_case = false;

// How much of the check's listing is read at once: little, so that lines cross reads.
inline constexpr std::size_t input_buffer_size = 64;

// What an audit (zepcheck LISTING PATTERN) holds: a fingerprint of each
// listed file's path, as many as `audit_listed_most`; and the files the
// pattern matches that the listing does not list, as many as
// `audit_unlisted_most`, with `audit_unlisted_bytes` for their paths.
// Names fold case as UTF-8 where `names_are_utf8`, else byte by byte.
using audit_key = std::uint64_t;
inline constexpr std::size_t audit_listed_most = 8;
inline constexpr std::size_t audit_unlisted_most = 4;
inline constexpr std::size_t audit_unlisted_bytes = 256;
inline constexpr bool names_are_utf8 = true;

// How many levels below its top folder a tree walk holds open
// (search/tree_walk.h): fewer than the longest path holds, so that the
// tests reach both bounds.
inline constexpr std::size_t tree_depth_most = 32;
