// SPDX-License-Identifier: MIT
// What the two kinds of bitsliced kernel on 64-bit ARM share: planes of
// 128 lanes in Advanced SIMD's 128-bit vectors, lane 16G + k being bit G
// of byte k of every plane (G = 0 to 7, k = 0 to 15), the 8 x 8 bit
// transpose that makes them, multiplication of every lane by a constant
// on the planes, and the join of the 128 registers into one.
//
// The join adds the later half of the lanes left to the earlier half,
// each time multiplied by a power of Y = x^(8L), L the lanes' length: the
// first two times on the planes themselves, where multiplying every lane
// by one constant is a fixed mix of planes that costs the same however
// many lanes are wanted; then the 32 lanes left are gathered whole into
// 32-bit slots and joined as crc32_lanes.cc explains.
//
// Included by the kernels' sources alone (crc32_bitsliced_neon.cc,
// crc32_interleaved_neon.cc): everything here has internal linkage, so
// that each object, built for its own instruction set, has its own copy.
#pragma once

#include <arm_neon.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "checksum/crc32_bits.h"

namespace {

// Swaps the bits that differ in bit `shift` of their position, across
// vectors a and b: the bits of a at places with that bit set, and those of
// b at places with it clear. `mask` holds the places with it set.
template <int shift>
[[gnu::always_inline]] inline void swap_bits(uint8x16_t& a, uint8x16_t& b, uint8x16_t mask) {
  const uint8x16_t a_down = vshrq_n_u8(a, shift), b_up = vshlq_n_u8(b, shift);
  a = vbslq_u8(mask, b_up, a);
  b = vbslq_u8(mask, b, a_down);
}

// Bit j of byte k of v[G] becomes bit G of byte k of v[j], for 8 vectors.
[[gnu::always_inline]] inline void transpose_bits(uint8x16_t* v) {
  for (int g = 0; g < 4; ++g) {
    // Nibbles: shift-and-insert does the swap in two.
    const uint8x16_t low = v[g];
    v[g] = vsliq_n_u8(v[g], v[g + 4], 4);
    v[g + 4] = vsriq_n_u8(v[g + 4], low, 4);
  }
  const uint8x16_t pairs = vdupq_n_u8(0xCC), singles = vdupq_n_u8(0xAA);
  for (int g : {0, 1, 4, 5}) swap_bits<2>(v[g], v[g + 2], pairs);
  for (int g : {0, 2, 4, 6}) swap_bits<1>(v[g], v[g + 1], singles);
}

// Sets the planes to the caller's register in lane 0 and 0 in every other.
void set_registers(uint8x16_t* plane, std::uint32_t crc) {
#pragma GCC unroll 32
  for (int j = 0; j < 32; ++j)
    plane[j] = vsetq_lane_u8(static_cast<std::uint8_t>((crc >> j) & 1u), vdupq_n_u8(0), 0);
}

// Multiplication of every lane's register by one constant c mod P, as a
// map on the planes: new plane i is the XOR of the old planes j whose bit,
// the power x^(31 - j), times c has bit i. Kept as rows cut into nibbles,
// each a byte 16 times the nibble: byte g of row[i] picks among old planes
// 4g to 4g + 3.
struct plane_multiplier {
  std::uint64_t row[32] = {};

  constexpr explicit plane_multiplier(std::uint32_t c) {
    // c times x^(31 - j), for j from 31 (x^0) down.
    std::uint32_t column = c;
    for (int j = 31; j >= 0; --j) {
      for (int i = 0; i < 32; ++i)
        row[i] |= std::uint64_t{(column >> i) & 1u} << (8 * (j / 4) + 4 + j % 4);
      column = crc32_step(column);
    }
  }
};

// Multiplication of every lane by a constant, Four Russians: the 16 XORs
// of each four planes first, sums[g][m] that of planes 4g + t over bits t
// of m, then each new plane the XOR of eight of them, picked by the byte
// offsets of the multiplier's rows.
struct four_russians {
  uint8x16_t sums[8][16];
};

// Where no pick is 0 (`with_empty` false), the empty sums are left
// unwritten. `across_groups` makes the sums of each count of planes across
// all groups before the next count's, which add to them, so that no XOR
// waits on the one before it: an in-order core gains by it, the
// out-of-order cores' join by the other order.
template <bool with_empty, bool across_groups>
[[gnu::always_inline]] inline void sum_fours(const uint8x16_t* plane, four_russians& out) {
  const auto sum = [&](int g, unsigned m) {
    out.sums[g][m] = (m & (m - 1)) == 0
                         ? plane[4 * g + std::countr_zero(m)]
                         : veorq_u8(out.sums[g][m & (m - 1)], plane[4 * g + std::countr_zero(m)]);
  };
  if (with_empty)
    for (int g = 0; g < 8; ++g) out.sums[g][0] = vdupq_n_u8(0);
  if (across_groups) {
#pragma GCC unroll 4
    for (int planes = 1; planes <= 4; ++planes)
#pragma GCC unroll 16
      for (unsigned m = 1; m < 16; ++m)
        if (std::popcount(m) == planes)
#pragma GCC unroll 8
          for (int g = 0; g < 8; ++g) sum(g, m);
  } else {
    for (int g = 0; g < 8; ++g)
#pragma GCC unroll 16
      for (unsigned m = 1; m < 16; ++m) sum(g, m);
  }
}

// The 16 registers whose bytes 0 to 3 are byte k of `byte[0]` to
// `byte[3]`: slot i of registers[v] holds that of byte 4v + i.
[[gnu::always_inline]] inline void interleave_bytes(const uint8x16_t* byte, uint32x4_t* registers) {
  const uint16x8_t low[2] = {vreinterpretq_u16_u8(vzip1q_u8(byte[0], byte[1])),
                             vreinterpretq_u16_u8(vzip2q_u8(byte[0], byte[1]))};
  const uint16x8_t high[2] = {vreinterpretq_u16_u8(vzip1q_u8(byte[2], byte[3])),
                              vreinterpretq_u16_u8(vzip2q_u8(byte[2], byte[3]))};
  for (int h = 0; h < 2; ++h) {
    registers[2 * h] = vreinterpretq_u32_u16(vzip1q_u16(low[h], high[h]));
    registers[2 * h + 1] = vreinterpretq_u32_u16(vzip2q_u16(low[h], high[h]));
  }
}

// b * x^i for i = 0 to 31: b stepped.
struct stepped_constant {
  std::uint32_t power[32];

  constexpr explicit stepped_constant(std::uint32_t b) : power() {
    for (auto& p : power) {
      p = b;
      b = crc32_step(b);
    }
  }
};

// Multiplies the `count` vectors at `v`, slot by slot, in place: for each
// power x^i, from x^0 up, the slots that hold it (bit 31 - i) add
// addend(i, k), vector k's multiplier times x^i. Unrolled whole, so that
// the vectors stay in registers.
template <int count, class addend_of>
[[gnu::always_inline]] inline void multiply_slots(uint32x4_t* v, addend_of addend) {
  uint32x4_t product[count];
  for (int k = 0; k < count; ++k) product[k] = vdupq_n_u32(0);
#pragma GCC unroll 32
  for (int i = 0; i < 32; ++i) {
    const uint32x4_t power = vdupq_n_u32(crc32_x_to_the_0 >> i);
    for (int k = 0; k < count; ++k)
      product[k] = veorq_u32(product[k], vandq_u32(vtstq_u32(v[k], power), addend(i, k)));
  }
  for (int k = 0; k < count; ++k) v[k] = product[k];
}

// Adds the later `half` vectors of lanes, slot by slot, to the earlier
// half times Y to the later half's count of lanes, stepped in `by`.
// Four vectors at a time at most, so that they and their products stay in
// registers.
template <int half>
[[gnu::always_inline]] inline void join_halves(uint32x4_t* registers, const stepped_constant& by) {
  constexpr int at_once = half < 4 ? half : 4;
  for (int first = 0; first < half; first += at_once)
    multiply_slots<at_once>(registers + first,
                            [&](int i, int) { return vld1q_dup_u32(&by.power[i]); });
  for (int v = 0; v < half; ++v) registers[v] = veorq_u32(registers[v], registers[v + half]);
}

// Y^(7 - l) for each of the last eight lanes l, stepped: slot s of
// step[v][i] is for lane 4v + s. Every lane then takes its own multiplier
// in one pass.
struct last_multipliers {
  std::uint32_t step[2][32][4];

  constexpr explicit last_multipliers(std::uint32_t y) : step() {
    std::uint32_t multiplier = crc32_x_to_the_0;
    for (int lane = 7; lane >= 0; --lane) {
      const stepped_constant stepped(multiplier);
      for (int i = 0; i < 32; ++i) step[lane / 4][i][lane % 4] = stepped.power[i];
      multiplier = crc32_multiply(multiplier, y);
    }
  }
};

// Lane l of the eight in `registers` times Y^(7 - l), all added.
std::uint32_t join_last(uint32x4_t* registers, const last_multipliers& by) {
  multiply_slots<2>(registers, [&](int i, int k) { return vld1q_u32(by.step[k][i]); });
  uint32x4_t joined = veorq_u32(registers[0], registers[1]);
  joined = veorq_u32(joined, vextq_u32(joined, joined, 2));
  joined = veorq_u32(joined, vextq_u32(joined, joined, 1));
  return vgetq_lane_u32(joined, 0);
}

// Y^(2^k), k = 0 to 6, Y = x^(8L) for stretches of L bytes: (x^8)^L by
// squaring, then its squares.
constexpr std::array<std::uint32_t, 7> y_squares(std::size_t lane_length) {
  std::array<std::uint32_t, 7> y{crc32_x_to_the_8n(lane_length, crc32_square)};
  for (std::size_t k = 1; k < y.size(); ++k) y[k] = crc32_square(y[k - 1]);
  return y;
}

// What a join takes for stretches of L bytes: multiplication by Y^64 and
// Y^32 on the planes, Y^16 and Y^8 on slots (each lane joined to one 64,
// 32, 16 or 8 above), and the last eight lanes' multipliers.
struct join_constants {
  plane_multiplier by_y64, by_y32;
  stepped_constant by_y16, by_y8;
  last_multipliers last;

  constexpr explicit join_constants(std::size_t lane_length)
      : join_constants(y_squares(lane_length)) {}
  constexpr explicit join_constants(const std::array<std::uint32_t, 7>& y)
      : by_y64(y[6]), by_y32(y[5]), by_y16(y[4]), by_y8(y[3]), last(y[0]) {}
};

// The join's last steps, on the 32 lanes left in 32-bit slots (slot i of
// registers[v] holding lane 4v + i): each joined to one 16 and then 8
// above, and the last eight taking their own multipliers.
std::uint32_t join_registers(uint32x4_t* registers, const join_constants& constants) {
  join_halves<4>(registers, constants.by_y16);
  join_halves<2>(registers, constants.by_y8);
  return join_last(registers, constants.last);
}

}  // namespace
