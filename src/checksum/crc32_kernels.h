// SPDX-License-Identifier: MIT
// The ways the engine can fold bytes, named so that the tests and the
// benchmark can hold every fast kernel to the plain loop.
#pragma once

#include <cstddef>
#include <cstdint>

enum class crc32_kernel {
  plain,
  carry,
  neon,
  neon_bitsliced,
  neon_bitsliced_eor3,
  sse2,
  avx2,
  avx512,
  bitsliced_avx2,
  bitsliced
};

// Every kernel, in the order crc32_fastest_kernel prefers them: the last one
// this CPU can run. The carry kernel is the fastest that a 386 has; every
// CPU with SSE2 runs the lanes instead, and every one with AVX2 the 256
// bitsliced lanes, but where it has AVX-512 with VBMI and GFNI for the 512;
// every 64-bit ARM CPU runs the bitsliced lanes on Advanced SIMD, with EOR3
// where it has SHA3.
inline constexpr crc32_kernel crc32_every_kernel[] = {crc32_kernel::plain,
                                                      crc32_kernel::carry,
                                                      crc32_kernel::neon,
                                                      crc32_kernel::neon_bitsliced,
                                                      crc32_kernel::neon_bitsliced_eor3,
                                                      crc32_kernel::sse2,
                                                      crc32_kernel::avx2,
                                                      crc32_kernel::avx512,
                                                      crc32_kernel::bitsliced_avx2,
                                                      crc32_kernel::bitsliced};

// True when this build and this CPU can run `kernel`.
bool crc32_kernel_available(crc32_kernel kernel);

// The fastest kernel this build and this CPU can run.
crc32_kernel crc32_fastest_kernel();

// Folds `count` bytes at `data` into `crc` along `kernel`, which must be
// available, and returns the new register.
std::uint32_t crc32_fold_with(crc32_kernel kernel, std::uint32_t crc, const unsigned char* data,
                              std::size_t count);
