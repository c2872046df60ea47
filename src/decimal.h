// SPDX-License-Identifier: MIT
// Numbers in decimal digits, for every line the program writes: built here
// rather than with printf so that every platform writes the same bytes,
// those without a C library among them.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes `value` in decimal digits to `out`, which has room for 20, and
// returns how many it wrote.
std::size_t format_decimal(char* out, std::uint64_t value);
