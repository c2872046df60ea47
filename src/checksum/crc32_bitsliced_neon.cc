// SPDX-License-Identifier: MIT
// The bitsliced kernel on 64-bit ARM: 128 lanes in Advanced SIMD's 128-bit
// vectors, which every such CPU has. Words as in crc32_bitsliced.cc:
//   lane    one of the 128 CRC registers, and the stretch of data it folds;
//   window  the 16 bytes of every lane's stretch that one round takes;
//   plane   a vector that holds one bit of every lane (crc32_bitsliced_fold.h);
//   group   16 lanes, 16G to 16G + 15, G = 0 to 7.
//
// Byte k, bit G of a plane belongs to lane 16G + k: its state planes hold
// bit j of that lane's register in plane j, and the data planes of a
// window hold bit j of its byte p in plane 8p + j.
//
// The transpose, from a window of 128 lanes to its 128 data planes, only
// moves bits. For each group, a 16 x 16 byte transpose (four rounds of
// byte interleaves) turns 16 vectors of one lane's 16 bytes each into 16
// vectors of one byte position's 16 lanes each. For each byte position,
// an 8 x 8 bit transpose of its 8 groups' vectors (three rounds of bit
// swaps, 4, 2 and 1 places apart) turns bit j of group G into bit G of
// plane j. The join runs the bit transpose backwards, to have each lane's
// register whole in a 32-bit slot, then joins them as crc32_lanes.cc
// explains, halves at a time.
//
// Built twice: as crc32_bitsliced_neon for every ARM64 CPU, and, with
// CRC32_BITSLICED_NEON_EOR3 and the SHA3 extension's instructions, as
// crc32_bitsliced_neon_eor3, whose fold XORs three planes in one EOR3.
#include <arm_neon.h>

#include "checksum/crc32_bits.h"
#include "checksum/crc32_bitsliced.h"
#include "checksum/crc32_bitsliced_fold.h"

namespace {

#ifndef CRC32_BITSLICED_NEON_NAME
#define CRC32_BITSLICED_NEON_NAME crc32_bitsliced_neon
#endif

struct neon_ops {
  using plane = uint8x16_t;
  static plane xor2(plane a, plane b) { return veorq_u8(a, b); }
#if CRC32_BITSLICED_NEON_EOR3
  static plane xor3(plane a, plane b, plane c) { return veor3q_u8(a, b, c); }
#else
  static plane xor3(plane a, plane b, plane c) { return veorq_u8(veorq_u8(a, b), c); }
#endif
};

// Vectors a and a + 8 among 16 become their bytes interleaved, the lower
// halves' into a and the upper halves' into a + 8... in the order that
// makes four rounds a transpose: the pairs' results go to 2a and 2a + 1.
// Byte c of vector r moves to byte (c2 c1 c0 r3) of vector (r2 r1 r0 c3):
// its eight index bits rotate by one, and four rounds swap r and c.
ALWAYS_INLINE void byte_interleave_round(uint8x16_t* v) {
  uint8x16_t out[16];
  for (int a = 0; a < 8; ++a) {
    out[2 * a] = vzip1q_u8(v[a], v[a + 8]);
    out[2 * a + 1] = vzip2q_u8(v[a], v[a + 8]);
  }
  for (int a = 0; a < 16; ++a) v[a] = out[a];
}

// Byte c of v[r] becomes byte r of v[c].
ALWAYS_INLINE void transpose_bytes(uint8x16_t* v) {
  for (int round = 0; round < 4; ++round) byte_interleave_round(v);
}

// Swaps the bits that differ in bit `shift` of their position, across
// vectors a and b: the bits of a at places with that bit set, and those of
// b at places with it clear. `mask` holds the places with it set.
template <int shift>
ALWAYS_INLINE void swap_bits(uint8x16_t& a, uint8x16_t& b, uint8x16_t mask) {
  const uint8x16_t a_down = vshrq_n_u8(a, shift), b_up = vshlq_n_u8(b, shift);
  a = vbslq_u8(mask, b_up, a);
  b = vbslq_u8(mask, b, a_down);
}

// Bit j of byte k of v[G] becomes bit G of byte k of v[j], for 8 vectors.
ALWAYS_INLINE void transpose_bits(uint8x16_t* v) {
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

// The data planes of the window at `at`: plane 8p + j holds bit j of byte
// p of the window, for every lane.
struct window_planes {
  uint8x16_t plane[128];
};

ALWAYS_INLINE void transpose_window(const unsigned char* data, std::size_t lane_length,
                                    std::size_t at, window_planes& out) {
  uint8x16_t by_position[16][8];  // [p][G]: byte p of the 16 lanes of group G
#pragma GCC unroll 8
  for (int group = 0; group < 8; ++group) {
    uint8x16_t v[16];
    for (int k = 0; k < 16; ++k)
      v[k] = vld1q_u8(data + static_cast<std::size_t>(16 * group + k) * lane_length + at);
    transpose_bytes(v);
    for (int p = 0; p < 16; ++p) by_position[p][group] = v[p];
  }
#pragma GCC unroll 16
  for (int p = 0; p < 16; ++p) {
    transpose_bits(by_position[p]);
    for (int j = 0; j < 8; ++j) out.plane[8 * p + j] = by_position[p][j];
  }
}

// Sets the planes to the caller's register in lane 0 and 0 in every other.
void set_registers(uint8x16_t* plane, std::uint32_t crc) {
  for (int j = 0; j < 32; ++j)
    plane[j] = vsetq_lane_u8(static_cast<std::uint8_t>((crc >> j) & 1u), vdupq_n_u8(0), 0);
}

// The lanes' registers from their planes: slot i of registers[v] is the
// register of lane 4v + i.
void registers_of(uint8x16_t* plane, uint32x4_t* registers) {
  // byte_of[b][G]: byte k is byte b of the register of lane 16G + k.
  uint8x16_t byte_of[4][8];
  for (int b = 0; b < 4; ++b) {
    for (int j = 0; j < 8; ++j) byte_of[b][j] = plane[8 * b + j];
    transpose_bits(byte_of[b]);
  }
  for (int group = 0; group < 8; ++group) {
    const uint16x8_t low[2] = {
        vreinterpretq_u16_u8(vzip1q_u8(byte_of[0][group], byte_of[1][group])),
        vreinterpretq_u16_u8(vzip2q_u8(byte_of[0][group], byte_of[1][group]))};
    const uint16x8_t high[2] = {
        vreinterpretq_u16_u8(vzip1q_u8(byte_of[2][group], byte_of[3][group])),
        vreinterpretq_u16_u8(vzip2q_u8(byte_of[2][group], byte_of[3][group]))};
    for (int h = 0; h < 2; ++h) {
      registers[4 * group + 2 * h] = vreinterpretq_u32_u16(vzip1q_u16(low[h], high[h]));
      registers[4 * group + 2 * h + 1] = vreinterpretq_u32_u16(vzip2q_u16(low[h], high[h]));
    }
  }
}

// Multiplies the `count` vectors at `v`, slot by slot, by b mod P, in
// place: for each power x^i, from x^0 up, the slots that hold it (bit
// 31 - i) add b * x^i, which steps from one i to the next. Unrolled
// whole, so that the vectors stay in registers.
template <int count>
ALWAYS_INLINE void multiply_slots(uint32x4_t* v, std::uint32_t b) {
  uint32x4_t product[count];
  for (int k = 0; k < count; ++k) product[k] = vdupq_n_u32(0);
#pragma GCC unroll 32
  for (int i = 0; i < 32; ++i) {
    const uint32x4_t power = vdupq_n_u32(crc32_x_to_the_0 >> i), addend = vdupq_n_u32(b);
    for (int k = 0; k < count; ++k)
      product[k] = veorq_u32(product[k], vandq_u32(vtstq_u32(v[k], power), addend));
    b = crc32_step(b);
  }
  for (int k = 0; k < count; ++k) v[k] = product[k];
}

// Adds the later `half` vectors of lanes, slot by slot, to the earlier
// half times `y`, Y to the later half's count of lanes.
template <int half>
ALWAYS_INLINE void join_halves(uint32x4_t* registers, std::uint32_t y) {
  if constexpr (half > 8) {
    // Eight at a time: 16 vectors and their products would not fit the 32
    // registers.
    for (int k = 0; k < half; k += 8) multiply_slots<8>(registers + k, y);
  } else {
    multiply_slots<half>(registers, y);
  }
  for (int v = 0; v < half; ++v) registers[v] = veorq_u32(registers[v], registers[v + half]);
}

// Y^(2^k) for k = 0 to 6, Y = x^(8L) for stretches of L bytes: Y as
// (x^8)^L by squaring, then its squares.
struct y_powers {
  std::uint32_t power[7];

  explicit y_powers(std::size_t lane_length) {
    power[0] = crc32_x_to_the_8n(lane_length, crc32_square);
    for (int k = 1; k < 7; ++k) power[k] = crc32_square(power[k - 1]);
  }
};

// Joins the 128 lanes' registers, of stretches of L bytes, into one:
// lane l's register times Y^(127 - l), all added. Each time the later
// half of the lanes left is added, lane by lane, to the earlier half times
// Y to the later half's count of lanes.
std::uint32_t join(uint8x16_t* plane, const y_powers& powers) {
  uint32x4_t registers[32];
  registers_of(plane, registers);
  const std::uint32_t* y_power = powers.power;
  const std::uint32_t y = y_power[0];

  // 64, 32, 16, 8 and 4 lanes a half: 16 vectors, then 8, 4, 2 and 1.
  join_halves<16>(registers, y_power[6]);
  join_halves<8>(registers, y_power[5]);
  join_halves<4>(registers, y_power[4]);
  join_halves<2>(registers, y_power[3]);
  join_halves<1>(registers, y_power[2]);
  // The last four lanes, l = 0 to 3, times Y^(3 - l).
  std::uint32_t joined = vgetq_lane_u32(registers[0], 0);
  joined = crc32_multiply(joined, y) ^ vgetq_lane_u32(registers[0], 1);
  joined = crc32_multiply(joined, y) ^ vgetq_lane_u32(registers[0], 2);
  return crc32_multiply(joined, y) ^ vgetq_lane_u32(registers[0], 3);
}

}  // namespace

std::uint32_t CRC32_BITSLICED_NEON_NAME(std::uint32_t crc, const unsigned char* data,
                                        std::size_t lane_length) {
  uint8x16_t plane[32];
  set_registers(plane, crc);
  window_planes window;
  // Each round is one straight run of code, the loops within it unrolled,
  // so that the compiler schedules the transpose and the fold together.
  for (std::size_t at = 0; at < lane_length; at += 16) {
    transpose_window(data, lane_length, at, window);
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) fold_4_bytes<neon_ops>(plane, window.plane + 32 * q);
  }
  if (const y_powers* kept =
          kept_join_constants<y_powers, crc32_bitsliced_neon_lanes, 16>(lane_length))
    return join(plane, *kept);
  return join(plane, y_powers(lane_length));
}
