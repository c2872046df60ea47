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
// TRN) turns 16 vectors of one lane's 16 bytes each into 16 vectors of one
// byte position's 16 lanes each. For each byte position, an 8 x 8 bit
// transpose of its 8 groups' vectors (three rounds of bit swaps, 4, 2 and
// 1 places apart) turns bit j of group G into bit G of plane j.
//
// The planes' bit transpose and the join are the interleaved kernel's too
// (crc32_neon_planes.h).
//
// Built twice: as crc32_bitsliced_neon for every ARM64 CPU, and, with
// CRC32_BITSLICED_NEON_EOR3 and the SHA3 extension's instructions, as
// crc32_bitsliced_neon_eor3, whose fold XORs three planes in one EOR3.
#include <arm_neon.h>

#include "checksum/crc32_bits.h"
#include "checksum/crc32_bitsliced.h"
#include "checksum/crc32_bitsliced_fold.h"
#include "checksum/crc32_neon_planes.h"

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

// Swaps the elements of `bytes` bytes that differ in that bit of their
// row and column, among 16 rows of 16 bytes: row r (that bit clear) keeps
// its even elements and takes the even ones of row r + bytes into its odd
// places; that row keeps its odd elements and takes r's odd ones. TRN, not
// ZIP: on the Cortex-A72 a Q-form ZIP takes three of its vector pipes'
// slots, a TRN one. (Of two 8-byte elements, GCC writes the TRN as a ZIP,
// the same thing; loading the halves apart instead cost the Apple A13 and
// the Cortex-A53 more than the ZIPs.)
template <int bytes>
[[gnu::always_inline]] inline void transpose_round(uint8x16_t* v) {
  for (int r = 0; r < 16; ++r) {
    if (r & bytes) continue;
    uint8x16_t& a = v[r];
    uint8x16_t& b = v[r + bytes];
    uint8x16_t even, odd;
    if constexpr (bytes == 1) {
      even = vtrn1q_u8(a, b), odd = vtrn2q_u8(a, b);
    } else if constexpr (bytes == 2) {
      even = vreinterpretq_u8_u16(vtrn1q_u16(vreinterpretq_u16_u8(a), vreinterpretq_u16_u8(b)));
      odd = vreinterpretq_u8_u16(vtrn2q_u16(vreinterpretq_u16_u8(a), vreinterpretq_u16_u8(b)));
    } else if constexpr (bytes == 4) {
      even = vreinterpretq_u8_u32(vtrn1q_u32(vreinterpretq_u32_u8(a), vreinterpretq_u32_u8(b)));
      odd = vreinterpretq_u8_u32(vtrn2q_u32(vreinterpretq_u32_u8(a), vreinterpretq_u32_u8(b)));
    } else {
      even = vreinterpretq_u8_u64(vtrn1q_u64(vreinterpretq_u64_u8(a), vreinterpretq_u64_u8(b)));
      odd = vreinterpretq_u8_u64(vtrn2q_u64(vreinterpretq_u64_u8(a), vreinterpretq_u64_u8(b)));
    }
    a = even;
    b = odd;
  }
}

// Byte c of v[r] becomes byte r of v[c]: each of the four bits of r
// swapped with that of c. The swaps commute; halves first schedules best
// on the Cortex-A53's model.
[[gnu::always_inline]] inline void transpose_bytes(uint8x16_t* v) {
  transpose_round<8>(v);
  transpose_round<1>(v);
  transpose_round<2>(v);
  transpose_round<4>(v);
}

// The data planes of the window at `at`: plane 8p + j holds bit j of byte
// p of the window, for every lane.
struct window_planes {
  uint8x16_t plane[128];
};

[[gnu::always_inline]] inline void transpose_window(const unsigned char* data,
                                                    std::size_t lane_length, std::size_t at,
                                                    window_planes& out) {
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

// Multiplies every lane's register by the constant c of `by` and adds
// addend(i) to each new plane i.
template <class addend_of>
[[gnu::always_inline]] inline void multiply_planes(uint8x16_t* plane, const plane_multiplier& by,
                                                   addend_of addend) {
  four_russians fours;
  sum_fours<true, false>(plane, fours);
  // Picked by byte offsets, not by nibbles: a shifted index takes the
  // Cortex-A72's one multi-cycle integer pipe.
  const unsigned char* base = reinterpret_cast<const unsigned char*>(fours.sums);
#pragma GCC unroll 4
  for (int i = 0; i < 32; ++i) {
    uint8x16_t sum = addend(i);
    for (int g = 0; g < 8; ++g)
      sum = veorq_u8(sum, vld1q_u8(base + 256 * g + ((by.row[i] >> (8 * g)) & 0xFFu)));
    plane[i] = sum;
  }
}

// Adds, in every byte of the planes, the lanes `shift` bits up to those
// below them times the constant c of `by`: bit G of each byte then
// belongs to a lane whose register is its own times c plus that of the
// lane of bit G + shift.
// Multiplying on the planes costs the same however many lanes are wanted,
// so the first two joins, where the halves are 64 and 32 lanes, take it;
// the bits above the lanes still wanted are left with sums no one reads.
template <int shift>
[[gnu::always_inline]] inline void join_bits(uint8x16_t* plane, const plane_multiplier& by) {
  multiply_planes(plane, by, [&](int i) { return vshrq_n_u8(plane[i], shift); });
}

// The registers of lanes 16G + k, G = 0 and 1, whose bits are bits 0 and
// 1 of byte k of the planes: slot i of registers[4G + v] is the register
// of lane 16G + 4v + i.
void registers_of(const uint8x16_t* plane, uint32x4_t* registers) {
  for (int group = 0; group < 2; ++group) {
    // Bit G of each byte of plane j, moved to bit 0.
    const auto lanes_bit = [&](int j) { return group == 0 ? plane[j] : vshrq_n_u8(plane[j], 1); };
    uint8x16_t byte_of[4];  // byte k is byte b of the register of lane 16G + k
    for (int b = 0; b < 4; ++b) {
      uint8x16_t bits = lanes_bit(8 * b + 7);
      for (int j = 6; j >= 0; --j) bits = vsliq_n_u8(lanes_bit(8 * b + j), bits, 1);
      byte_of[b] = bits;
    }
    interleave_bytes(byte_of, registers + 4 * group);
  }
}

// Joins the 128 lanes' registers, of stretches of L bytes, into one:
// lane l's register times Y^(127 - l), all added. Each time the later
// half of the lanes left is added, lane by lane, to the earlier half times
// Y to the later half's count of lanes: lanes 16G + k are bit G of byte
// k, so the first two halves are bits of each byte, the next two slots;
// the last eight lanes take their own multipliers.
std::uint32_t join(uint8x16_t* plane, const join_constants& constants) {
  join_bits<4>(plane, constants.by_y64);
  join_bits<2>(plane, constants.by_y32);
  uint32x4_t registers[8];
  registers_of(plane, registers);
  return join_registers(registers, constants);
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
  if (const join_constants* kept =
          kept_join_constants<join_constants, crc32_bitsliced_neon_lanes, 16>(lane_length))
    return join(plane, *kept);
  return join(plane, join_constants(lane_length));
}
