// SPDX-License-Identifier: MIT
// The ways the engine can fold bytes, named so that the tests and the
// benchmark can hold every fast kernel to the plain loop: only they call
// what follows. What each one
// needs of the CPU, takes and hands on is one row of the table in
// crc32.cc.
#pragma once

#include <cstddef>
#include <cstdint>

enum class crc32_kernel {
  plain,
  carry,
  neon,
  neon_bitsliced,
  neon_bitsliced_eor3,
  neon_interleaved,
  sse2,
  bitsliced_avx2,
  bitsliced
};

// True when this build and this CPU can run `kernel`.
bool crc32_kernel_available(crc32_kernel kernel);

// The fastest kernel this build and this CPU can run.
crc32_kernel crc32_fastest_kernel();

// Folds `count` bytes at `data` into `crc` along `kernel`, which must be
// available, and returns the new register.
std::uint32_t crc32_fold_with(crc32_kernel kernel, std::uint32_t crc, const unsigned char* data,
                              std::size_t count);

// The kernel that folds a block of `count` bytes, or its first part,
// on this CPU.
crc32_kernel crc32_kernel_for(std::size_t count);

// How many kernels this build holds, and the one at `index` of them, in
// the order crc32_fastest_kernel prefers them (the plain loop first).
std::size_t crc32_kernel_count();
crc32_kernel crc32_kernel_at(std::size_t index);

// The name of `kernel`, which this build must hold.
const char* crc32_kernel_name(crc32_kernel kernel);

// The shortest block that `kernel`, which this build must hold, folds
// with all of its lanes, padded or not, without handing a part on.
std::size_t crc32_kernel_whole_block(crc32_kernel kernel);
