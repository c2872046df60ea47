// SPDX-License-Identifier: MIT
// The engine's kernel for every x86 CPU from the 386 on, and the one that
// the MS-DOS build runs: the plain loop's eight steps a byte, unrolled,
// each in four instructions with no branch.
#pragma once

#include <cstddef>
#include <cstdint>

// Folds `count` bytes at `data` into `crc` and returns the new register.
std::uint32_t crc32_carry(std::uint32_t crc, const unsigned char* data, std::size_t count);
