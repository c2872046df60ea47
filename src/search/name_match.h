// SPDX-License-Identifier: MIT
// MS-DOS style wildcard matching of one file name, for systems whose own
// directory service does not match names. Names are UTF-8, as the POSIX
// systems hold them.
#pragma once

#include <cstddef>
#include <cstdint>

// Longest name, in bytes, that can match: longer ones never do.
inline constexpr std::size_t longest_matched_name = 255;

// True when `name` matches `pattern`. A character is one well-formed UTF-8
// sequence, or one byte that is not part of one, so that every name stays
// within reach. Letters of every script compare without regard to case;
// `*` matches any run of characters; `?` matches one character, or fewer
// when its run of `?` ends at a `.` or at the end of the pattern; a name
// without a dot also matches as if it ended in one. Takes time in
// proportion to the product of both lengths.
bool name_matches(const char* pattern, const char* name);

// The code point that `point` stands for when case is ignored: its simple
// case folding, by the Unicode Character Database.
std::uint32_t folded_case(std::uint32_t point);
