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
// Bytes to planes: see start_planes_of. Byte permutes, GF2P8AFFINEQB with
// the data as its matrix (an 8 x 8 bit transpose), byte interleaves and
// 128-bit shuffles: none of them computes any of the CRC, they only move
// bits from where the lanes' bytes lie to where the planes want them.
//
// Joining: see join. Every power of x it needs is computed in each call
// (join_constants), from x^8 by squaring and stepping, bit by bit; nothing
// is kept between calls.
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

// Bytes to planes. A piece of every lane (see lane_piece) becomes data
// planes: plane 8p + j of `planes[h]` holds bit j of byte at + 8h + p of
// every lane, lane b ^ 7 at bit b.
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

// One 16-byte piece of a lane's stretch: bytes `at` to `at` + 15, of which
// the first 8 are wanted unless `second_half_only`.
struct lane_piece {
  std::size_t at;
  bool second_half_only;
};

// The first stage, for the 16 groups of 8 lanes from `first_group` on:
// loads, byte permute, the affine transpose and the four interleave
// rounds, into planes[h][first_group] to planes[h][first_group + 15].
ALWAYS_INLINE void start_planes_of(const unsigned char* data, std::size_t lane_length,
                                   lane_piece piece, int first_group, __m512i (*planes)[64]) {
  const int first_half = piece.second_half_only ? 1 : 0;
  const __m512i half_index[2] = {load_indices(half_indices[0]), load_indices(half_indices[1])};
  // Byte j of each word of the selector is 1 << j: the affine map with a
  // word of data as its matrix then gives bit j of each of its 8 bytes.
  const __m512i selector = _mm512_set1_epi64(0x8040201008040201LL);
  __m512i vectors[2][16];
  for (int g = 0; g < 16; ++g) {
    const unsigned char* first =
        data + static_cast<std::size_t>(first_group + g) * 8 * lane_length + piece.at;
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
    for (int g = 0; g < 16; ++g) planes[h][first_group + g] = vectors[h][g];
  }
}

// The last stage: the two piece rounds, 4 vectors at a time.
ALWAYS_INLINE void finish_planes(lane_piece piece, __m512i (*planes)[64]) {
  for (int h = piece.second_half_only ? 1 : 0; h < 2; ++h) {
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

// Up to 16 constants b_k, each with b_k * x^i mod P for i = 0 to 31, by
// steps: what multiplying by b_k needs. All 16 step side by side, one
// vector step for each i.
struct stepped_constants {
  alignas(64) std::uint32_t times_x[32][16];  // [i][k]: b_k * x^i

  explicit stepped_constants(__m512i b) {
    const __m512i polynomial = _mm512_set1_epi32(static_cast<int>(crc32_polynomial));
    for (int i = 0; i < 32; ++i) {
      _mm512_store_si512(times_x[i], b);
      const __mmask16 low_bit = _mm512_test_epi32_mask(b, _mm512_set1_epi32(1));
      b = _mm512_mask_xor_epi32(_mm512_srli_epi32(b, 1), low_bit, _mm512_srli_epi32(b, 1),
                                polynomial);
    }
  }
};

// a * b_k mod P on each 32-bit lane: for each power x^i that a holds (bit
// 31 - i, brought to the top by doubling), adds b_k * x^i.
ALWAYS_INLINE __m512i multiply_lanes(__m512i a, const stepped_constants& b, int k) {
  __m512i product = _mm512_setzero_si512();
  for (int i = 0; i < 32; ++i) {
    product = _mm512_mask_xor_epi32(product, _mm512_movepi32_mask(a), product,
                                    _mm512_set1_epi32(static_cast<int>(b.times_x[i][k])));
    a = _mm512_add_epi32(a, a);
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
// lane i's, joined into lane i: constant k of `y` is Y to that many
// stretches.
template <int count>
ALWAYS_INLINE __m512i join_halves(__m512i lanes, const stepped_constants& y, int k) {
  return _mm512_xor_si512(multiply_lanes(lanes, y, k),
                          _mm512_alignr_epi32(_mm512_setzero_si512(), lanes, count));
}

std::uint32_t xor_of_lanes(__m512i v) {
  __m256i half = _mm256_xor_si256(_mm512_castsi512_si256(v), _mm512_extracti64x4_epi64(v, 1));
  __m128i quarter = _mm_xor_si128(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
  quarter = _mm_xor_si128(quarter, _mm_shuffle_epi32(quarter, 0x4E));
  quarter = _mm_xor_si128(quarter, _mm_shuffle_epi32(quarter, 0xB1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(quarter));
}

// Y^(2^k) in lane k for k = 0 to 8, Y = x^(8L), L being `lane_length`:
// Y as (x^8)^L by squaring, and its powers by squaring.
__m512i powers_of_y(std::size_t lane_length) {
  std::uint32_t y = crc32_x_to_the_0;
  for (int bit = std::bit_width(lane_length) - 1; bit >= 0; --bit) {
    y = square(y);
    if ((lane_length >> bit) & 1u) y = steps<2>(steps<6>(y));  // times x^8
  }
  alignas(64) std::uint32_t power[16] = {y};
  for (int k = 1; k < 9; ++k) power[k] = square(power[k - 1]);
  return _mm512_load_si512(power);
}

// What joining the lanes takes, for stretches of L bytes, computed bit by
// bit: the powers Y^(2^k), stepped, and the 32 vectors of multipliers (see
// join). Nothing here waits on the data, so it is done while the lanes
// are folded.
struct join_constants {
  stepped_constants y_stepped;  // constant k: Y^(2^k)
  __m512i multiplier[32];

  explicit join_constants(std::size_t lane_length) : y_stepped(powers_of_y(lane_length)) {
    // Lane u's first factor Y^e, e = 15 - (u ^ 7): a product over the
    // bits of e.
    const __m512i lane = _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i exponent =
        _mm512_sub_epi32(_mm512_set1_epi32(15), _mm512_xor_si512(lane, _mm512_set1_epi32(7)));
    __m512i weight = _mm512_set1_epi32(static_cast<int>(crc32_x_to_the_0));
    for (int k = 0; k < 4; ++k)
      weight = _mm512_mask_mov_epi32(weight,
                                     _mm512_test_epi32_mask(exponent, _mm512_set1_epi32(1 << k)),
                                     multiply_lanes(weight, y_stepped, k));

    // multiplier[31 - i] = x^i * weight: six steps at a time to every
    // sixth, and fewer from there to those between.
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
};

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
  const stepped_constants& y = constants.y_stepped;
  __m512i joined = _mm512_xor_si512(multiply_lanes(_mm512_load_si512(piece), y, 8),
                                    _mm512_load_si512(piece + 16));
  joined = join_halves<8>(joined, y, 7);
  joined = join_halves<4>(joined, y, 6);
  joined = join_halves<2>(joined, y, 5);
  joined = join_halves<1>(joined, y, 4);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm512_castsi512_si128(joined)));
}

// Sets the planes to the caller's register in lane 0 (bit 7) and 0 in
// every other lane.
void start_planes(__m512i* plane, std::uint32_t crc) {
  for (int j = 0; j < 32; ++j)
    plane[j] = _mm512_set_epi64(0, 0, 0, 0, 0, 0, 0, static_cast<long long>(((crc >> j) & 1u) << 7));
}

// Folds bytes 4q to 4q + 3 of a piece, whose bits are in `data`, into the
// planes: their names go round the 32 once.
ALWAYS_INLINE void fold_4_bytes(__m512i* plane, __m512i (*data)[64], int q) {
  const __m512i* bits = data[q / 2] + 32 * (q % 2);
  fold_byte<0>(plane, bits + 0);
  fold_byte<8>(plane, bits + 8);
  fold_byte<16>(plane, bits + 16);
  fold_byte<24>(plane, bits + 24);
}

// The piece of the lanes' stretches that step `k` of the fold takes: 16
// bytes, and the last 8 alone when 16 do not fit, as the second half of
// the 16 before the stretch's end.
lane_piece piece_of_step(std::size_t k, std::size_t lane_length) {
  const std::size_t at = 16 * k;
  if (at + 16 <= lane_length) return {at, false};
  return {at - 8, true};
}

}  // namespace

std::uint32_t crc32_bitsliced(std::uint32_t crc, const unsigned char* data,
                              std::size_t lane_length) {
  const join_constants constants(lane_length);
  __m512i plane[32];
  start_planes(plane, crc);
  // Each step folds one piece while the next is turned into planes, a
  // quarter of each at a time, so that the byte shuffles of the one and
  // the XORs of the other run side by side.
  __m512i data_planes[2][2][64];
  const std::size_t fold_steps = (lane_length + 15) / 16;
  lane_piece next = piece_of_step(0, lane_length);
  for (int quarter = 0; quarter < 4; ++quarter)
    start_planes_of(data, lane_length, next, 16 * quarter, data_planes[0]);
  finish_planes(next, data_planes[0]);
  for (std::size_t k = 0; k < fold_steps; ++k) {
    const lane_piece piece = next;
    __m512i (*folded)[64] = data_planes[k % 2];
    __m512i (*coming)[64] = data_planes[(k + 1) % 2];
    const bool more = k + 1 < fold_steps;
    if (more) next = piece_of_step(k + 1, lane_length);
    for (int quarter = 0; quarter < 4; ++quarter) {
      if (more) start_planes_of(data, lane_length, next, 16 * quarter, coming);
      if (!piece.second_half_only || quarter >= 2) fold_4_bytes(plane, folded, quarter);
    }
    if (more) finish_planes(next, coming);
  }
  return join(plane, constants);
}
