// SPDX-License-Identifier: MIT
// Squaring for the bitsliced kernels' joins, with BMI2's bit deposit:
// included by the kernels built for CPUs that have it.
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

}  // namespace
