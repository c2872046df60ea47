// SPDX-License-Identifier: MIT
// Squaring and powers of x for the bitsliced kernels' joins, with BMI2's
// bit deposit: included by the kernels built for CPUs that have it.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "checksum/crc32_bits.h"

namespace {

// a * a mod P: squaring over GF(2) takes bit j to bit 2j + 1 of the
// product, a spreading of the bits (crc32_reduce, crc32_bits.h, tells the
// product's order).
[[gnu::always_inline]] inline std::uint32_t square(std::uint32_t a) {
  return crc32_reduce(_pdep_u64(a, 0x5555555555555555ull) << 1);
}

// x^(8n) mod P, what a register is multiplied by when n bytes follow it:
// x^8 raised to n by squaring.
inline std::uint32_t x_to_the_8n(std::size_t n) {
  std::uint32_t power = crc32_x_to_the_0;
  for (int bit = n == 0 ? -1 : 63 - __builtin_clzll(n); bit >= 0; --bit) {
    power = square(power);
    if ((n >> bit) & 1u) power = crc32_steps<2>(crc32_steps<6>(power));  // times x^8
  }
  return power;
}

}  // namespace
