// SPDX-License-Identifier: MIT
// How a folder as the user typed it becomes a path the system takes: for
// the search, the tree walk and the hints' probes alike.
#pragma once

#include <cstddef>
#include <string>

// The first `length` bytes of a pattern, a folder as typed, as the system
// takes it: `\` made `/`, and the current folder when empty.
std::string folder_path(const char* pattern, std::size_t length);
