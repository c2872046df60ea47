// SPDX-License-Identifier: MIT
// The interleaved kernel on 64-bit ARM, for the cores that issue in
// order: 128 lanes in Advanced SIMD's 128-bit vectors, as in
// crc32_bitsliced_neon.cc, whose planes and join it shares
// (crc32_neon_planes.h), but each lane taking one 4-byte word of every
// 512 bytes in turn.
#include <arm_neon.h>

#include "checksum/crc32_bits.h"
#include "checksum/crc32_bitsliced.h"
#include "checksum/crc32_neon_planes.h"

namespace {

// The interleaved kernel: lane l = 16G + k takes word l of every 512
// bytes, so that a round loads its words whole, four bytes apart in each
// lane, and a structure load (LD4) parts them by byte: no byte transpose,
// and a round of 512 bytes is one multiplication of every register by
// x^(8 * 512), a fixed mix of planes that keeps no tested bits beside
// them, and one XOR of the words. An in-order core (Cortex-A53, A55),
// which cannot hide the byte transpose's and the byte fold's chains of
// latency, folds it so in half the time.
//
// Lane l's register after T rounds is the sum of its words w_s times
// x^(8 * 512 * (T - 1 - s)); in the block, word 128s + l is followed by
// 512 (T - 1 - s) + 4 (128 - l) bytes, so the block's register is the sum
// of lane l's times x^(32 (128 - l)): the join of lanes of 4 bytes, times
// x^32.
// The data planes of one round: plane 8p + j holds bit j of byte p of
// every lane's word.
[[gnu::always_inline]] inline void transpose_words(const unsigned char* round, uint8x16_t* planes) {
  uint8x16_t by_position[4][8];  // [p][G]: byte p of the words of lanes 16G to 16G + 15
#pragma GCC unroll 8
  for (int group = 0; group < 8; ++group) {
    const uint8x16x4_t bytes = vld4q_u8(round + 64 * group);
    for (int p = 0; p < 4; ++p) by_position[p][group] = bytes.val[p];
  }
#pragma GCC unroll 4
  for (int p = 0; p < 4; ++p) {
    transpose_bits(by_position[p]);
    for (int j = 0; j < 8; ++j) planes[8 * p + j] = by_position[p][j];
  }
}

// The join's multipliers: lanes of 4 bytes, the halves of 32 lanes joined
// on slots too.
constexpr join_constants joined{4};
constexpr stepped_constant by_y32{y_squares(4)[5]};

// The registers of lanes 0 to 63, slot i of registers[v] holding lane
// 4v + i: the planes' bit transpose undone, byte b of each register into
// plane 8b + G, then the four bytes of each interleaved.
void registers_of_first_half(uint8x16_t* plane, uint32x4_t* registers) {
  for (int b = 0; b < 4; ++b) transpose_bits(plane + 8 * b);
  for (int group = 0; group < 4; ++group) {
    const uint8x16_t bytes[4] = {plane[group], plane[8 + group], plane[16 + group],
                                 plane[24 + group]};
    interleave_bytes(bytes, registers + 4 * group);
  }
}

// The join of crc32_neon_planes.h from lanes 0 to 63, the first half
// already joined on the planes: the steps after it on slots, where they
// cost an in-order core less than on the planes.
std::uint32_t join_first_half(uint8x16_t* plane) {
  uint32x4_t registers[16];
  registers_of_first_half(plane, registers);
  join_halves<8>(registers, by_y32);
  return join_registers(registers, joined);
}

}  // namespace

// Scheduled for in-order issue by crc32_interleaved_neon_round.py: the
// rounds after the first, every register times x^(8 * 512) plus its word;
// and the join's first step, every register times Y^64 = x^(32 * 64).
extern "C" void crc32_interleaved_neon_rounds(unsigned char* work, const unsigned char* data,
                                              std::size_t rounds);
extern "C" void crc32_interleaved_neon_times_y64(const unsigned char* sums, unsigned char* planes);
#include "checksum/crc32_interleaved_neon_round.inc"
static_assert(crc32_interleaved_neon_by_round == crc32_x_to_the_8n(512, crc32_square) &&
                  crc32_interleaved_neon_by_y64 == y_squares(4)[6],
              "the script's multipliers are the engine's");

std::uint32_t crc32_interleaved_neon(std::uint32_t crc, const unsigned char* data,
                                     std::size_t lane_length) {
  uint8x16_t plane[32], words[32];
  set_registers(plane, crc);
  transpose_words(data, words);
  // Unrolled, as every loop over the planes here: an in-order core waits
  // out each turn's load and store.
#pragma GCC unroll 32
  for (int j = 0; j < 32; ++j) plane[j] = veorq_u8(plane[j], words[j]);
  // The registers' sums, the next round's, and the rounds' scratch, which
  // the join's first product takes last.
  struct {
    four_russians sums[2];
    uint8x16_t scratch[32];
  } work;
  sum_fours<false, true>(plane, work.sums[0]);
  const std::size_t rounds = lane_length / 4 - 1;
  if (rounds > 0)
    crc32_interleaved_neon_rounds(reinterpret_cast<unsigned char*>(&work), data + 512, rounds);
  // The join's first step: lane l = 16G + k, G < 4, takes its register
  // times Y^64 plus that of lane l + 64, bit G + 4 of the same byte.
  const four_russians& last = work.sums[rounds % 2];
  crc32_interleaved_neon_times_y64(reinterpret_cast<const unsigned char*>(&last),
                                   reinterpret_cast<unsigned char*>(work.scratch));
#pragma GCC unroll 32
  for (int j = 0; j < 32; ++j)
    plane[j] = veorq_u8(work.scratch[j], vshrq_n_u8(last.sums[j / 4][1u << (j % 4)], 4));
  return crc32_times_x32(join_first_half(plane));
}
