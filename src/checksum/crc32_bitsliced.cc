// The bitsliced kernel. Built with AVX-512 F, BW, VBMI and GFNI; the
// engine calls it only on a CPU that has them.
//
// Lane l (0 to 511) folds stretch l of the data, lane_length bytes from
// data + l * lane_length, into its own register, lane 0 starting from the
// caller's register and every other lane from 0; the registers are then
// joined as crc32_lanes.cc explains: stretches A and B, B following A,
// join as R(A) * x^(8|B|) ^ R(B).
//
// Bitslicing. The 512 registers are held as 32 vectors of 512 bits, the
// planes: bit b of plane j is bit j of the register of lane b ^ 7 (the
// order the transpose below leaves them in). Every step of the plain loop
// is then done for all lanes at once, with the same whole-vector XORs,
// and the shift right by one costs nothing: it only renames the planes,
// plane j + 1 becoming plane j. The names rotate by eight each byte.
//
// One byte, eight steps. The plain loop XORs the byte into bits 0 to 7
// and takes eight steps; step i tests the bit then at the bottom,
//   t_i = s_i ^ d_i ^ (t_{i-6} when i >= 6),
// s and d being the register's and the byte's bits before the steps: the
// XOR of P by an earlier step k reaches bit i - k - 1 of the register as
// step k left it, and of P's bits below 7 only bit 5 is set. After the
// eight steps, bit j of the register is
//   s_{j+8} (when j + 8 <= 31) ^ XOR of t_i over every i with P's bit
//   j + 7 - i set (0 <= j + 7 - i <= 31),
// since the XOR of P by step i is shifted 7 - i more times. That is the
// fold below: 8 vectors of tested bits, then each new plane the XOR of
// an old plane and a fixed set of them, three at a time.
//
// Bytes to planes. Eight bytes of each lane at a time: a gather loads the
// 8-byte pieces of 8 lanes; a byte permute makes each 8-byte word hold one
// position of the 8 lanes; GF2P8AFFINEQB with that word as its matrix
// transposes it as 8 x 8 bits, so that byte j holds bit j of the 8 lanes'
// bytes (in reverse: hence the lane order b ^ 7); and a transpose of the
// 64 x 64 bytes of 64 such vectors, in six rounds of two-source byte
// permutes, gives each plane its 64 bytes. None of these computes any of
// the CRC: they only move bits.
//
// Joining. Lane l's register is to be multiplied by x^(8L(511 - l)), L
// being lane_length. Bit j of a register stands for x^(31 - j), so lane l
// adds x^(31-j) * x^(8L(511-l)) for each of its set bits j. The planes,
// read 16 bits at a time, serve as masks: for the 16 lanes of a 32-bit
// piece g of the planes, 32 masked XORs (one per plane) of the 16
// multipliers x^(31-j) * x^(8L(15 - u)) (u the lane's place in the piece)
// leave each piece's 16 registers already weighted against each other;
// XORing them gives the register of the piece's 16 * L bytes. The 32
// pieces join as halves of a vector, as crc32_lanes.cc does. Every power
// of x is computed here, from x^(8L), by squaring and multiplying, bit by
// bit; nothing is kept between calls.
#include "checksum/crc32_bitsliced.h"

#include <immintrin.h>

#include <bit>
#include <utility>

#include "checksum/crc32_bits.h"

namespace {

constexpr int lanes = 512;

// True when P, as the register shows it, has bit q.
constexpr bool polynomial_bit(int q) {
  return q >= 0 && q < 32 && ((crc32_polynomial >> q) & 1u) != 0;
}

// The tested bits t_i that new bit j of the register takes, as a mask of i.
constexpr unsigned tested_bits_into(int j) {
  unsigned mask = 0;
  for (int i = 0; i < 8; ++i)
    if (polynomial_bit(j + 7 - i)) mask |= 1u << i;
  return mask;
}

// The fold is unrolled whole, so that every plane and tested bit has a
// fixed name the compiler can keep in a register.
#define ALWAYS_INLINE [[gnu::always_inline]] inline

ALWAYS_INLINE __m512i xor3(__m512i a, __m512i b, __m512i c) {
  return _mm512_ternarylogic_epi64(a, b, c, 0x96);
}

// XORs the tested bits in `mask` into `sum`, two at a time.
template <unsigned mask>
ALWAYS_INLINE __m512i xor_tested(__m512i sum, const __m512i* tested) {
  if constexpr (mask == 0) {
    return sum;
  } else {
    constexpr unsigned rest = mask & (mask - 1);
    if constexpr (rest == 0) {
      return _mm512_xor_si512(sum, tested[std::countr_zero(mask)]);
    } else {
      return xor_tested<rest & (rest - 1)>(
          xor3(sum, tested[std::countr_zero(mask)], tested[std::countr_zero(rest)]), tested);
    }
  }
}

// New bit j of the register: into the place of old bit j + 8, or of old
// bit j - 24, whose value the tested bits already hold.
template <int base, int j>
ALWAYS_INLINE void fold_into_plane(__m512i* plane, const __m512i* tested) {
  constexpr int place = (base + 8 + j) % 32;
  constexpr unsigned mask = tested_bits_into(j);
  if constexpr (j <= 23) {
    plane[place] = xor_tested<mask>(plane[place], tested);
  } else {
    constexpr int first = std::countr_zero(mask);
    plane[place] = xor_tested<mask & (mask - 1)>(tested[first], tested);
  }
}

// Folds one byte of every lane, its bits in `data`, into the planes, whose
// bit j is at plane[(base + j) % 32]; afterwards it is at (base + 8 + j).
template <int base, int... j>
ALWAYS_INLINE void fold_into_planes(__m512i* plane, const __m512i* tested,
                                    std::integer_sequence<int, j...>) {
  (fold_into_plane<base, j>(plane, tested), ...);
}

template <int base>
ALWAYS_INLINE void fold_byte(__m512i* plane, const __m512i* data) {
  __m512i tested[8];
  for (int i = 0; i < 8; ++i) tested[i] = _mm512_xor_si512(plane[(base + i) % 32], data[i]);
  tested[6] = _mm512_xor_si512(tested[6], tested[0]);
  tested[7] = _mm512_xor_si512(tested[7], tested[1]);
  fold_into_planes<base>(plane, tested, std::make_integer_sequence<int, 32>{});
}

// Byte permute indices, computed rather than listed.
struct byte_indices {
  alignas(64) unsigned char index[64];
};

// Word p of a vector of 8 words, byte m, from word m, byte p: the 8 x 8
// bytes transposed.
constexpr byte_indices words_transposed() {
  byte_indices result{};
  for (int y = 0; y < 64; ++y) result.index[y] = static_cast<unsigned char>((y % 8) * 8 + y / 8);
  return result;
}

// For the round of the 64 x 64 byte transpose that swaps bit `round` of
// the vector's number with that of the byte's: from the pair (a, b) whose
// numbers differ in that bit, the new a (`upper` false) or new b.
constexpr byte_indices transpose_round(int round, bool upper) {
  byte_indices result{};
  const int bit = 1 << round;
  for (int y = 0; y < 64; ++y) {
    int from;
    if (!upper) from = (y & bit) ? 64 + (y ^ bit) : y;
    else from = (y & bit) ? 64 + y : (y ^ bit);
    result.index[y] = static_cast<unsigned char>(from);
  }
  return result;
}

constexpr byte_indices transpose_indices[6][2] = {
    {transpose_round(0, false), transpose_round(0, true)},
    {transpose_round(1, false), transpose_round(1, true)},
    {transpose_round(2, false), transpose_round(2, true)},
    {transpose_round(3, false), transpose_round(3, true)},
    {transpose_round(4, false), transpose_round(4, true)},
    {transpose_round(5, false), transpose_round(5, true)}};
constexpr byte_indices words_transposed_indices = words_transposed();

__m512i load_indices(const byte_indices& indices) { return _mm512_load_si512(indices.index); }

// The 8 bytes at `first` in each of 8 neighbouring lanes, lane m in word
// m: two words to a 128-bit piece, four pieces to the vector.
ALWAYS_INLINE __m512i load_words(const unsigned char* first, std::size_t lane_length) {
  __m128i pair[4];
  for (int k = 0; k < 4; ++k) {
    const unsigned char* even = first + 2 * k * lane_length;
    pair[k] = _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(even))),
                     reinterpret_cast<const double*>(even + lane_length)));
  }
  __m512i words = _mm512_castsi128_si512(pair[0]);
  words = _mm512_inserti64x2(words, pair[1], 1);
  words = _mm512_inserti64x2(words, pair[2], 2);
  return _mm512_inserti64x2(words, pair[3], 3);
}

// Turns bytes 8c to 8c + 7 of every lane into 64 data planes: plane
// 8p + j holds bit j of byte 8c + p of every lane, lane b ^ 7 at bit b.
void bytes_to_planes(const unsigned char* data, std::size_t lane_length, std::size_t c,
                     __m512i* planes) {
  const __m512i words_transpose = load_indices(words_transposed_indices);
  // Byte j of each word of the selector is 1 << j: the affine map then
  // gives bit j of each of the matrix's bytes.
  const __m512i selector = _mm512_set1_epi64(0x8040201008040201LL);
  for (int group = 0; group < 64; ++group) {
    const unsigned char* first = data + static_cast<std::size_t>(group) * 8 * lane_length + 8 * c;
    const __m512i words = load_words(first, lane_length);
    planes[group] = _mm512_gf2p8affine_epi64_epi8(
        selector, _mm512_permutexvar_epi8(words_transpose, words), 0);
  }
  for (int round = 0; round < 6; ++round) {
    const __m512i lower = load_indices(transpose_indices[round][0]);
    const __m512i upper = load_indices(transpose_indices[round][1]);
    const int bit = 1 << round;
    for (int a = 0; a < 64; ++a) {
      if (a & bit) continue;
      const __m512i first = planes[a], second = planes[a | bit];
      planes[a] = _mm512_permutex2var_epi8(first, lower, second);
      planes[a | bit] = _mm512_permutex2var_epi8(first, upper, second);
    }
  }
}

// a * b mod P on each 32-bit lane, b's lane by lane: for each power x^i
// that a holds, adds b * x^i, b stepping by x each time.
__m512i multiply_lanes(__m512i a, __m512i b) {
  const __m512i polynomial = _mm512_set1_epi32(static_cast<int>(crc32_polynomial));
  const __m512i one = _mm512_set1_epi32(1);
  __m512i product = _mm512_setzero_si512();
  for (int i = 0; i < 32; ++i) {
    const __mmask16 has_power = _mm512_test_epi32_mask(a, _mm512_set1_epi32(static_cast<int>(0x80000000u >> i)));
    product = _mm512_mask_xor_epi32(product, has_power, product, b);
    const __mmask16 low_bit = _mm512_test_epi32_mask(b, one);
    b = _mm512_mask_xor_epi32(_mm512_srli_epi32(b, 1), low_bit, _mm512_srli_epi32(b, 1), polynomial);
  }
  return product;
}

// x^(8L e) in lane u for e = `exponent`(u) < 16, from x^(8L): one
// conditional multiplication for each bit of e, by x^(8L), x^(16L), ...
__m512i powers_of(std::uint32_t x_8l, __m512i exponent, std::uint32_t* x_128l) {
  __m512i power = _mm512_set1_epi32(static_cast<int>(crc32_x_to_the_0));
  std::uint32_t factor = x_8l;
  for (int bit = 0; bit < 4; ++bit) {
    const __mmask16 has_bit = _mm512_test_epi32_mask(exponent, _mm512_set1_epi32(1 << bit));
    power = _mm512_mask_mov_epi32(power, has_bit,
                                  multiply_lanes(power, _mm512_set1_epi32(static_cast<int>(factor))));
    factor = crc32_multiply(factor, factor);
  }
  *x_128l = factor;
  return power;
}

std::uint32_t xor_of_lanes(__m512i v) {
  __m256i half = _mm256_xor_si256(_mm512_castsi512_si256(v), _mm512_extracti64x4_epi64(v, 1));
  __m128i quarter = _mm_xor_si128(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
  quarter = _mm_xor_si128(quarter, _mm_shuffle_epi32(quarter, 0x4E));
  quarter = _mm_xor_si128(quarter, _mm_shuffle_epi32(quarter, 0xB1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(quarter));
}

// Joins the lanes' registers, planes in `plane` (bit j in plane[j]);
// `x_8l` is x^(8L).
std::uint32_t join(const __m512i* plane, std::uint32_t x_8l) {
  // Within a piece, lane u (bit u of the piece) is lane 16g + (u ^ 7), and
  // stands 15 - (u ^ 7) stretches before the piece's end.
  const __m512i slot = _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const __m512i stretches_after =
      _mm512_sub_epi32(_mm512_set1_epi32(15), _mm512_xor_si512(slot, _mm512_set1_epi32(7)));
  std::uint32_t x_128l;
  __m512i multiplier[32];
  multiplier[31] = powers_of(x_8l, stretches_after, &x_128l);  // x^0 * weight
  const __m512i polynomial = _mm512_set1_epi32(static_cast<int>(crc32_polynomial));
  for (int j = 30; j >= 0; --j) {  // x^(31-j) * weight: one more step each
    const __m512i b = multiplier[j + 1];
    const __mmask16 low_bit = _mm512_test_epi32_mask(b, _mm512_set1_epi32(1));
    multiplier[j] = _mm512_mask_xor_epi32(_mm512_srli_epi32(b, 1), low_bit, _mm512_srli_epi32(b, 1), polynomial);
  }

  alignas(64) std::uint16_t masks[32][32];
  for (int j = 0; j < 32; ++j) _mm512_store_si512(masks[j], plane[j]);
  alignas(64) std::uint32_t piece[32];
  for (int g = 0; g < 32; ++g) {
    __m512i sum = _mm512_setzero_si512();
    for (int j = 0; j < 32; ++j)
      sum = _mm512_mask_xor_epi32(sum, _cvtu32_mask16(masks[j][g]), sum, multiplier[j]);
    piece[g] = xor_of_lanes(sum);
  }

  // The 32 pieces, each 16L bytes, in order: halves join as
  // earlier * x^(8 * length of the later half) ^ later.
  __m512i earlier = _mm512_load_si512(piece), later = _mm512_load_si512(piece + 16);
  std::uint32_t shift = x_128l;  // x^(8 * 16L)
  std::uint32_t shifts[5];
  for (int level = 0; level < 5; ++level) {
    shifts[level] = shift;
    shift = crc32_multiply(shift, shift);
  }
  __m512i joined = _mm512_xor_si512(
      multiply_lanes(earlier, _mm512_set1_epi32(static_cast<int>(shifts[4]))), later);
  alignas(64) std::uint32_t half[16];
  _mm512_store_si512(half, joined);
  for (int level = 3, count = 8; level >= 0; --level, count /= 2) {
    for (int i = 0; i < count; ++i)
      half[i] = crc32_multiply(half[i], shifts[level]) ^ half[i + count];
  }
  return half[0];
}

// Sets the planes to the caller's register in lane 0 (bit 7) and 0 in
// every other lane.
void start_planes(__m512i* plane, std::uint32_t crc) {
  for (int j = 0; j < 32; ++j)
    plane[j] = _mm512_set_epi64(0, 0, 0, 0, 0, 0, 0, static_cast<long long>(((crc >> j) & 1u) << 7));
}

}  // namespace

std::uint32_t crc32_bitsliced(std::uint32_t crc, const unsigned char* data,
                              std::size_t lane_length) {
  __m512i plane[32];
  start_planes(plane, crc);
  __m512i data_planes[64];
  // x^(8L) by steps beside the vectors, 64 for each 8 bytes of a lane: a
  // byte of zeros is eight steps.
  std::uint32_t x_8l = crc32_x_to_the_0;
  for (std::size_t c = 0; c < lane_length / 8; ++c) {
    for (int step = 0; step < 64; ++step) x_8l = crc32_step(x_8l);
    bytes_to_planes(data, lane_length, c, data_planes);
    // Eight bytes: the planes' names go round the 32 four times in two.
    fold_byte<0>(plane, data_planes + 0);
    fold_byte<8>(plane, data_planes + 8);
    fold_byte<16>(plane, data_planes + 16);
    fold_byte<24>(plane, data_planes + 24);
    fold_byte<0>(plane, data_planes + 32);
    fold_byte<8>(plane, data_planes + 40);
    fold_byte<16>(plane, data_planes + 48);
    fold_byte<24>(plane, data_planes + 56);
  }
  return join(plane, x_8l);
}
