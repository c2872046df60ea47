// SPDX-License-Identifier: MIT
// One kernel of the engine, compiled once per instruction set with
// CRC32_LANES_NAME, CRC32_LANE_WIDTH (32-bit lanes per vector) and the
// matching -m flags. Everything else in it has internal linkage, so nothing
// built for a wider instruction set is shared with code for a narrower one.
//
// The block is cut into equal stretches, one per lane. Every lane runs the
// plain loop's steps on its own register; lane registers are then joined.
// The joining rests on two facts about the register R(r, M) that message M
// leaves when folded into the start value r:
//
// 1. Every step is linear over GF(2) in the register and the data together,
//    so R(r, M) = R(r, 0^n) ^ R(0, M), where 0^n is n = |M| zero bytes.
// 2. A zero byte is eight steps that each multiply the register by x mod P
//    (crc32_bits.h), so R(r, 0^n) = r * x^(8n) mod P.
//
// Hence R(r, A B) = R(r, A) * x^(8|B|) ^ R(0, B): two adjacent stretches
// join by multiplying the first one's register by x to the power of eight
// times the second one's length, and adding the second one's. The first
// lane starts from the caller's register, every other lane from 0.
#include <cstring>

#include "checksum/crc32_bits.h"
#include "checksum/crc32_lanes.h"

namespace {

constexpr std::size_t width = CRC32_LANE_WIDTH;

template <std::size_t lanes>
struct vector_of {
  typedef std::uint32_t type __attribute__((vector_size(lanes * 4)));
  typedef std::int32_t signed_type __attribute__((vector_size(lanes * 4)));
};
using lane_vector = vector_of<width>::type;

// Six steps at once hold because P's five lowest bits are 0.
static_assert((crc32_polynomial & 0x1Fu) == 0);

// `count` of the plain loop's steps at once, for up to six, on every lane:
// crc32_steps (crc32_bits.h) on vectors, by the rule proved there.
template <int count>
lane_vector steps(lane_vector crc) {
  static_assert(count >= 1 && count <= 6);
  lane_vector result = crc >> count;
  for (int bit = 0; bit < count; ++bit) {
    const lane_vector with_polynomial = result ^ (crc32_polynomial >> (count - 1 - bit));
    result = (crc & (1u << bit)) != 0 ? with_polynomial : result;
  }
  return result;
}

// Returns a * b mod P on every lane, b being the same on all: the scalar
// crc32_multiply, with each lane's bit of a turned into a mask by moving it
// to the sign bit and shifting it arithmetically across the lane.
template <std::size_t lanes>
typename vector_of<lanes>::type multiply(typename vector_of<lanes>::type a, std::uint32_t b) {
  using signed_vector = typename vector_of<lanes>::signed_type;
  typename vector_of<lanes>::type product{};
  for (int i = 0; i < 32; ++i) {
    const auto has_power = (typename vector_of<lanes>::type)((signed_vector)(a << i) >> 31);
    product ^= has_power & b;
    b = crc32_step(b);
  }
  return product;
}

// Joins the registers of `lanes` neighbouring stretches of one length, L,
// into one register, `shift` being x^(8L). Lane k holds the stretch whose
// place among them is k with its bits reversed, so that lane k and lane
// k + lanes/2 hold neighbours, the earlier one in the lower half: halves
// join lane by lane into stretches twice as long, until one remains.
template <std::size_t lanes>
std::uint32_t join(typename vector_of<lanes>::type crc, std::uint32_t shift) {
  if constexpr (lanes == 1) {
    return crc[0];
  } else {
    typename vector_of<lanes / 2>::type earlier, later;
    std::memcpy(&earlier, &crc, sizeof earlier);
    std::memcpy(&later, reinterpret_cast<const char*>(&crc) + sizeof earlier, sizeof later);
    return join<lanes / 2>(multiply<lanes / 2>(earlier, shift) ^ later,
                           crc32_multiply(shift, shift));
  }
}

constexpr std::size_t bits_reversed(std::size_t lane) {
  std::size_t reversed = 0;
  for (std::size_t bit = 1; bit < width; bit <<= 1)
    reversed = (reversed << 1) | ((lane & bit) ? 1 : 0);
  return reversed;
}

// The little-endian words at `at` in each lane's stretch of a group, lane k
// reading the stretch bits_reversed(k) groups of `stride` bytes on.
lane_vector load_words(const unsigned char* group, std::size_t stride) {
  lane_vector words;
  for (std::size_t lane = 0; lane < width; ++lane) {
    const unsigned char* p = group + bits_reversed(lane) * stride;
    words[lane] = p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
                  (std::uint32_t{p[3]} << 24);
  }
  return words;
}

}  // namespace

// Stretch s of the block, lane_length bytes long, goes to lane
// bits_reversed(s / 4) of vector s % 4: the four vectors take neighbouring
// stretches, joined first; the groups of four that result are joined
// across lanes.
static_assert(crc32_lane_vectors == 4);

std::uint32_t CRC32_LANES_NAME(std::uint32_t first, const unsigned char* data,
                               std::size_t lane_length) {
  const std::size_t stride = 4 * lane_length;
  lane_vector crc0{}, crc1{}, crc2{}, crc3{};
  crc0[0] = first;  // stretch 0
  // One step per word, beside the vectors, takes x^0 to x^(lane_length / 4);
  // five squarings after the loop make that x^(8 * lane_length): cheaper
  // here than crc32_x_to_the_8n, as the steps cost nothing beside the
  // vectors' work.
  std::uint32_t shift = crc32_x_to_the_0;

  for (std::size_t at = 0; at < lane_length; at += 4) {
    // XORing a little-endian word into the register and taking 32 steps
    // folds its four bytes one by one: the upper bytes are only shifted
    // down, never tested, until their turn.
    const unsigned char* group = data + at;
    crc0 ^= load_words(group, stride);
    crc1 ^= load_words(group + lane_length, stride);
    crc2 ^= load_words(group + 2 * lane_length, stride);
    crc3 ^= load_words(group + 3 * lane_length, stride);
    // 32 steps: 6 + 6 + 6 + 6 + 6 + 2, the four vectors side by side so
    // that each one's latency hides behind the others.
    for (int round = 0; round < 5; ++round) {
      crc0 = steps<6>(crc0);
      crc1 = steps<6>(crc1);
      crc2 = steps<6>(crc2);
      crc3 = steps<6>(crc3);
    }
    crc0 = steps<2>(crc0);
    crc1 = steps<2>(crc1);
    crc2 = steps<2>(crc2);
    crc3 = steps<2>(crc3);
    shift = crc32_step(shift);
  }

  for (int squaring = 0; squaring < 5; ++squaring) shift = crc32_square(shift);

  // Horner's rule joins the four neighbours in each lane.
  const lane_vector groups =
      multiply<width>(multiply<width>(multiply<width>(crc0, shift) ^ crc1, shift) ^ crc2, shift) ^
      crc3;
  return join<width>(groups, crc32_square(crc32_square(shift)));
}
