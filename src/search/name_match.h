// SPDX-License-Identifier: MIT
// MS-DOS style wildcard matching of one file name, for systems whose own
// directory service does not match names.
#pragma once

#include <cstddef>

// Longest name that can match: longer ones never do.
inline constexpr std::size_t longest_matched_name = 255;

// True when `name` matches `pattern`. Letters compare without regard to
// ASCII case; `*` matches any run of characters; `?` matches one character,
// or fewer when its run of `?` ends at a `.` or at the end of the pattern; a
// name without a dot also matches as if it ended in one. Takes time in
// proportion to the product of both lengths.
bool name_matches(const char* pattern, const char* name);
