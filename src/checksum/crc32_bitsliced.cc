// The bitsliced kernel. Built with AVX-512 F, BW, VBMI, GFNI and BMI2;
// the engine calls it only on a CPU that has them.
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
// Bytes to planes: see bytes_to_planes. Byte permutes, GF2P8AFFINEQB with
// the data as its matrix (an 8 x 8 bit transpose), byte interleaves and
// 128-bit shuffles: none of them computes any of the CRC, they only move
// bits from where the lanes' bytes lie to where the planes want them.
//
// Joining: see join. Every power of x it needs is computed in each call
// from x^(8L), which is stepped beside the vectors, by squaring and
// multiplying bit by bit; nothing is kept between calls.
#include "checksum/crc32_bitsliced.h"

#include <immintrin.h>

#include <bit>
#include <utility>

#include "checksum/crc32_bits.h"

namespace {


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

// A byte permute's indices, computed rather than listed.
struct byte_indices {
  alignas(64) unsigned char index[64];
};

// For 16 bytes of each of 8 lanes, lanes 0 to 3 in the 128-bit pieces
// of vector a and lanes 4 to 7 in those of vector b: the bytes of their
// first (`half` 0) or second 8, arranged so that word p holds byte p of
// every lane, lane m in byte m.
constexpr byte_indices words_of_half(int half) {
  byte_indices result{};
  for (int p = 0; p < 8; ++p)
    for (int m = 0; m < 8; ++m)
      result.index[8 * p + m] =
          static_cast<unsigned char>((m < 4 ? 0 : 64) + 16 * (m % 4) + 8 * half + p);
  return result;
}

constexpr byte_indices half_indices[2] = {words_of_half(0), words_of_half(1)};

__m512i load_indices(const byte_indices& indices) { return _mm512_load_si512(indices.index); }

// Vectors a and a + distance among `count` become the bytes of their
// lower and upper halves of each 128-bit piece, interleaved.
template <int distance, int count>
ALWAYS_INLINE void interleave_round(__m512i* vectors) {
  for (int a = 0; a < count; ++a) {
    if (a & distance) continue;
    const __m512i first = vectors[a], second = vectors[a + distance];
    vectors[a] = _mm512_unpacklo_epi8(first, second);
    vectors[a + distance] = _mm512_unpackhi_epi8(first, second);
  }
}

// Vectors a and a + distance among `count` become their even and their
// odd 128-bit pieces, a's first.
template <int distance, int count>
ALWAYS_INLINE void piece_round(__m512i* vectors) {
  for (int a = 0; a < count; ++a) {
    if (a & distance) continue;
    const __m512i first = vectors[a], second = vectors[a + distance];
    vectors[a] = _mm512_shuffle_i64x2(first, second, 0x88);
    vectors[a + distance] = _mm512_shuffle_i64x2(first, second, 0xDD);
  }
}

// 16 bytes from `first` on, in each of 4 lanes `lane_length` apart, one
// lane to each 128-bit piece.
ALWAYS_INLINE __m512i load_pieces(const unsigned char* first, std::size_t lane_length) {
  auto piece = [&](std::size_t k) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + k * lane_length));
  };
  __m512i pieces = _mm512_castsi128_si512(piece(0));
  pieces = _mm512_inserti32x4(pieces, piece(1), 1);
  pieces = _mm512_inserti32x4(pieces, piece(2), 2);
  return _mm512_inserti32x4(pieces, piece(3), 3);
}

// Turns bytes `at` to `at` + 15 of every lane into data planes, or bytes
// `at` + 8 to `at` + 15 alone: plane 8p + j of `planes[h]` holds bit j of
// byte at + 8h + p of every lane, lane b ^ 7 at bit b.
//
// For each 8 lanes, a byte permute gathers each of their 8-byte halves
// into words that hold one position of all 8, and GF2P8AFFINEQB with such
// a word as its matrix transposes it as 8 x 8 bits, so that byte j holds
// bit j of the 8 lanes' bytes (in reverse: hence the lane order b ^ 7).
// What is left is a transpose of 64 x 64 bytes: byte g of plane y from
// byte y of group g's vector. The low four bits of a byte's number, its
// place in its 128-bit piece, swap with those of its vector's number by
// four rounds of byte interleaving, each of which rotates the four bits
// and takes one bit of the vector's number in at the bottom, pairs 8, 4, 2
// and 1 apart; the top two, the piece's place, by two rounds of piece
// shuffles, pairs 16 and 32 apart, each of which rotates the two bits and
// one bit of the vector's number. The rounds go 16 vectors, then 4, at a
// time, so that each pass over the 64 stays in registers.
template <bool both_halves>
void bytes_to_planes(const unsigned char* data, std::size_t lane_length, std::size_t at,
                     __m512i (*planes)[64]) {
  constexpr int first_half = both_halves ? 0 : 1;
  const __m512i half_index[2] = {load_indices(half_indices[0]), load_indices(half_indices[1])};
  // Byte j of each word of the selector is 1 << j: the affine map with a
  // word of data as its matrix then gives bit j of each of its 8 bytes.
  const __m512i selector = _mm512_set1_epi64(0x8040201008040201LL);
  for (int sixteen = 0; sixteen < 64; sixteen += 16) {
    __m512i vectors[2][16];
    for (int g = 0; g < 16; ++g) {
      const unsigned char* first =
          data + static_cast<std::size_t>(sixteen + g) * 8 * lane_length + at;
      const __m512i lanes_0_to_3 = load_pieces(first, lane_length);
      const __m512i lanes_4_to_7 = load_pieces(first + 4 * lane_length, lane_length);
      for (int h = first_half; h < 2; ++h)
        vectors[h][g] = _mm512_gf2p8affine_epi64_epi8(
            selector, _mm512_permutex2var_epi8(lanes_0_to_3, half_index[h], lanes_4_to_7), 0);
    }
    for (int h = first_half; h < 2; ++h) {
      interleave_round<8, 16>(vectors[h]);
      interleave_round<4, 16>(vectors[h]);
      interleave_round<2, 16>(vectors[h]);
      interleave_round<1, 16>(vectors[h]);
      for (int g = 0; g < 16; ++g) planes[h][sixteen + g] = vectors[h][g];
    }
  }
  for (int h = first_half; h < 2; ++h) {
    for (int a = 0; a < 16; ++a) {
      __m512i four[4] = {planes[h][a], planes[h][a + 16], planes[h][a + 32], planes[h][a + 48]};
      piece_round<1, 4>(four);
      piece_round<2, 4>(four);
      for (int k = 0; k < 4; ++k) planes[h][a + 16 * k] = four[k];
    }
  }
}

// `count` steps of the plain loop at once, for up to six: P's five lowest
// bits are 0, so the steps test bits 0 to count - 1 of the register as it
// was, and the step that tested bit i adds P >> (count - 1 - i) (as
// crc32_lanes.cc works through).
template <int count>
ALWAYS_INLINE std::uint32_t steps(std::uint32_t crc) {
  std::uint32_t result = crc >> count;
  for (int bit = 0; bit < count; ++bit)
    result ^= (crc32_polynomial >> (count - 1 - bit)) & (0u - ((crc >> bit) & 1u));
  return result;
}

// r * x^32 mod P: 32 steps, six at a time.
ALWAYS_INLINE std::uint32_t times_x32(std::uint32_t r) {
  return steps<2>(steps<6>(steps<6>(steps<6>(steps<6>(steps<6>(r))))));
}

// Reduces a product of two registers, not yet reduced, mod P. In the
// 64-bit `product` bit m stands for x^(63 - m), as bit j of a register
// stands for x^(31 - j): its low half is the part from x^32 up, a
// register times x^32, its high half the part below.
ALWAYS_INLINE std::uint32_t reduce(std::uint64_t product) {
  return times_x32(static_cast<std::uint32_t>(product)) ^
         static_cast<std::uint32_t>(product >> 32);
}

// a * a mod P: squaring over GF(2) takes bit j to bit 2j + 1 of the
// product, a spreading of the bits.
ALWAYS_INLINE std::uint32_t square(std::uint32_t a) {
  return reduce(_pdep_u64(a, 0x5555555555555555ull) << 1);
}

// b * x^i mod P for i = 0 to 31, by steps: what multiplying by b needs.
struct stepped_constant {
  std::uint32_t times_x[32];
};

// a * b mod P on each 32-bit lane, b the same on all: for each power x^i
// that a holds (bit 31 - i), adds b * x^i.
ALWAYS_INLINE __m512i multiply_lanes(__m512i a, const stepped_constant& b) {
  __m512i product = _mm512_setzero_si512();
  for (int i = 0; i < 32; ++i) {
    const __mmask16 has_power =
        _mm512_test_epi32_mask(a, _mm512_set1_epi32(static_cast<int>(0x80000000u >> i)));
    product = _mm512_mask_xor_epi32(product, has_power, product,
                                    _mm512_set1_epi32(static_cast<int>(b.times_x[i])));
  }
  return product;
}

// `count` steps at once on every lane, as steps<count> on one register.
template <int count>
ALWAYS_INLINE __m512i lane_steps(__m512i crc) {
  __m512i result = _mm512_srli_epi32(crc, count);
  for (int bit = 0; bit < count; ++bit)
    result = _mm512_mask_xor_epi32(
        result, _mm512_test_epi32_mask(crc, _mm512_set1_epi32(1 << bit)), result,
        _mm512_set1_epi32(static_cast<int>(crc32_polynomial >> (count - 1 - bit))));
  return result;
}

// Lanes i and i + count, neighbours with count stretches of pieces after
// lane i's, joined into lane i: `shift` is Y to that many stretches.
template <int count>
ALWAYS_INLINE __m512i join_halves(__m512i lanes, const stepped_constant& shift) {
  return _mm512_xor_si512(multiply_lanes(lanes, shift),
                          _mm512_alignr_epi32(_mm512_setzero_si512(), lanes, count));
}

std::uint32_t xor_of_lanes(__m512i v) {
  __m256i half = _mm256_xor_si256(_mm512_castsi512_si256(v), _mm512_extracti64x4_epi64(v, 1));
  __m128i quarter = _mm_xor_si128(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
  quarter = _mm_xor_si128(quarter, _mm_shuffle_epi32(quarter, 0x4E));
  quarter = _mm_xor_si128(quarter, _mm_shuffle_epi32(quarter, 0xB1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(quarter));
}

// What joining the lanes takes, for stretches of L bytes: the powers
// Y^(2^k) of Y = x^(8L), k = 0 to 8, stepped, and the 32 vectors of
// multipliers (see join).
struct join_constants {
  stepped_constant y_stepped[9];
  __m512i multiplier[32];
};

// Computes the join's constants for stretches of `lane_length` bytes, bit
// by bit: Y as (x^8)^L by squaring, its powers by squaring, and each of
// those stepped. Nothing here waits on the data, so it runs while the
// lanes are folded.
void prepare_join(std::size_t lane_length, join_constants* constants) {
  std::uint32_t y = crc32_x_to_the_0;
  for (int bit = std::bit_width(lane_length) - 1; bit >= 0; --bit) {
    y = square(y);
    if ((lane_length >> bit) & 1u) y = steps<2>(steps<6>(y));  // times x^8
  }
  std::uint32_t power[9];
  power[0] = y;
  for (int k = 1; k < 9; ++k) power[k] = square(power[k - 1]);
  // The nine stepping chains side by side.
  for (int k = 0; k < 9; ++k) constants->y_stepped[k].times_x[0] = power[k];
  for (int i = 1; i < 32; ++i)
    for (int k = 0; k < 9; ++k)
      constants->y_stepped[k].times_x[i] = crc32_step(constants->y_stepped[k].times_x[i - 1]);

  // Lane u's first factor Y^e, e = 15 - (u ^ 7): a product over the bits
  // of e.
  const __m512i lane = _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const __m512i exponent =
      _mm512_sub_epi32(_mm512_set1_epi32(15), _mm512_xor_si512(lane, _mm512_set1_epi32(7)));
  __m512i weight = _mm512_set1_epi32(static_cast<int>(crc32_x_to_the_0));
  for (int k = 0; k < 4; ++k)
    weight = _mm512_mask_mov_epi32(weight,
                                   _mm512_test_epi32_mask(exponent, _mm512_set1_epi32(1 << k)),
                                   multiply_lanes(weight, constants->y_stepped[k]));

  // multiplier[31 - i] = x^i * weight: six steps at a time to every sixth,
  // and fewer from there to those between.
  __m512i* multiplier = constants->multiplier;
  __m512i base = weight;
  for (int i = 0; i < 32; i += 6) {
    multiplier[31 - i] = base;
    if (i + 1 < 32) multiplier[30 - i] = lane_steps<1>(base);
    if (i + 2 < 32) multiplier[29 - i] = lane_steps<2>(base);
    if (i + 3 < 32) multiplier[28 - i] = lane_steps<3>(base);
    if (i + 4 < 32) multiplier[27 - i] = lane_steps<4>(base);
    if (i + 5 < 32) multiplier[26 - i] = lane_steps<5>(base);
    base = lane_steps<6>(base);
  }
}

// Joins the lanes' registers, planes in `plane` (bit j in plane[j]).
//
// Bit u of 16-bit word g of a plane belongs to lane 16g + (u ^ 7), whose
// register is to be multiplied by Y^(511 - 16g - (u ^ 7)): by
// Y^(15 - (u ^ 7)), which depends on u alone, and by Y^(16(31 - g)). For
// each piece g, 32 masked XORs (one per plane j, the word as the mask) of
// the 16 multipliers x^(31 - j) Y^(15 - (u ^ 7)) add up its 16 registers,
// each times its first factor (bit j stands for x^(31 - j)); the XOR of
// the 16 then is the register of the piece's 16L bytes. The 32 pieces
// join as halves: the earlier half times Y to the later half's number of
// stretches, plus the later half.
std::uint32_t join(const __m512i* plane, const join_constants& constants) {
  alignas(64) std::uint16_t masks[32][32];
  for (int j = 0; j < 32; ++j) _mm512_store_si512(masks[j], plane[j]);
  alignas(64) std::uint32_t piece[32];
  // Eight pieces at a time, so that eight chains of XORs run side by side.
  for (int first = 0; first < 32; first += 8) {
    __m512i sum[8];
    for (int k = 0; k < 8; ++k) sum[k] = _mm512_setzero_si512();
    for (int j = 0; j < 32; ++j)
      for (int k = 0; k < 8; ++k)
        sum[k] = _mm512_mask_xor_epi32(sum[k], _cvtu32_mask16(masks[j][first + k]), sum[k],
                                       constants.multiplier[j]);
    for (int k = 0; k < 8; ++k) piece[first + k] = xor_of_lanes(sum[k]);
  }

  // Halves of 16, 8, 4, 2 and 1 pieces: each time the later half's lanes
  // move down onto the earlier's.
  const stepped_constant* y = constants.y_stepped;
  __m512i joined = _mm512_xor_si512(multiply_lanes(_mm512_load_si512(piece), y[8]),
                                    _mm512_load_si512(piece + 16));
  joined = join_halves<8>(joined, y[7]);
  joined = join_halves<4>(joined, y[6]);
  joined = join_halves<2>(joined, y[5]);
  joined = join_halves<1>(joined, y[4]);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm512_castsi512_si128(joined)));
}

// Sets the planes to the caller's register in lane 0 (bit 7) and 0 in
// every other lane.
void start_planes(__m512i* plane, std::uint32_t crc) {
  for (int j = 0; j < 32; ++j)
    plane[j] = _mm512_set_epi64(0, 0, 0, 0, 0, 0, 0, static_cast<long long>(((crc >> j) & 1u) << 7));
}

// Folds the 8 bytes whose bits are in `data` into the planes: their
// names go round the 32 twice.
ALWAYS_INLINE void fold_8_bytes(__m512i* plane, const __m512i* data) {
  fold_byte<0>(plane, data + 0);
  fold_byte<8>(plane, data + 8);
  fold_byte<16>(plane, data + 16);
  fold_byte<24>(plane, data + 24);
  fold_byte<0>(plane, data + 32);
  fold_byte<8>(plane, data + 40);
  fold_byte<16>(plane, data + 48);
  fold_byte<24>(plane, data + 56);
}

}  // namespace

std::uint32_t crc32_bitsliced(std::uint32_t crc, const unsigned char* data,
                              std::size_t lane_length) {
  join_constants constants;
  prepare_join(lane_length, &constants);
  __m512i plane[32];
  start_planes(plane, crc);
  __m512i data_planes[2][64];
  for (std::size_t at = 0; at < lane_length; at += 16) {
    // The lane's last 8 bytes, when 16 do not fit, come as the second
    // half of the 16 before its end.
    if (at + 16 <= lane_length) {
      bytes_to_planes<true>(data, lane_length, at, data_planes);
      fold_8_bytes(plane, data_planes[0]);
    } else {
      bytes_to_planes<false>(data, lane_length, at - 8, data_planes);
    }
    fold_8_bytes(plane, data_planes[1]);
  }
  return join(plane, constants);
}
