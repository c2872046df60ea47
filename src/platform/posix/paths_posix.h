// SPDX-License-Identifier: MIT
// How a folder as the user typed it becomes a path the system takes: for
// the search, the tree walk and the hints' probes alike.
#pragma once

#include <cstddef>

// The first `length` bytes of a pattern, a folder as typed, as the system
// takes it: `\` made `/`, and the current folder when empty. The path is
// kept until the next call; null where it is longer than any path the
// system opens.
const char* folder_path(const char* pattern, std::size_t length);
