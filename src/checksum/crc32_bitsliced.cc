// SPDX-License-Identifier: MIT
// The bitsliced kernel. Built with AVX-512 F, BW, DQ, VL and VBMI, GFNI
// and BMI2; the engine calls it only on a CPU that has them.
//
// Words, each with one meaning here:
//   lane    one of the 512 CRC registers, l = 0 to 511, and the stretch of
//           the data it folds;
//   slot    one 32-bit element of a vector;
//   quarter one 128-bit part of a vector;
//   window  the 16 bytes of every lane's stretch that one round takes;
//   round   one pass of the main loop: it folds one window;
//   step    one step of the plain loop (crc32_bits.h);
//   plane   a vector that holds one bit of every lane (below).
//
// Lane l folds stretch l of the data, lane_length bytes from
// data + l * lane_length, into its own register, lane 0 starting from the
// caller's register and every other lane from 0; the registers are then
// joined as crc32_lanes.cc explains: stretches A and B, B following A,
// join as R(A) * x^(8|B|) ^ R(B).
//
// Bitslicing (crc32_bitsliced_fold.h). The 512 registers are held as 32
// vectors of 512 bits, the planes: bit 8G + b of plane j is bit j of the
// register of lane 8G + lane_at_bit(b).
//
// Bytes to planes: see the transpose below. Byte permutes, GF2P8AFFINEQB
// with the data as its matrix (an 8 x 8 bit transpose), byte interleaves
// and quarter shuffles: none of them computes any of the CRC, they only
// move bits from where the lanes' bytes lie to where the planes want them.
//
// Joining: see join. Every power of x it needs is computed
// (join_constants), from x^8 by squaring and stepping, bit by bit, on the
// first call for each stretch length, and kept: a few powers of x for each
// length, never a table that data indexes.
#include "checksum/crc32_bitsliced.h"

#include <immintrin.h>

#include <array>

#include "checksum/crc32_bits.h"
#include "checksum/crc32_bitsliced_fold.h"
#include "checksum/crc32_square.h"

namespace {

// The lane, among 8 (or 16) neighbours, whose register bit b of a plane's
// byte (or 16-bit mask) holds: the affine transpose reverses each 8. It is
// its own inverse: lane m's bit is bit lane_at_bit(m).
constexpr int lane_at_bit(int b) { return b ^ 7; }

// The fold's vectors and XORs: three at a time in one instruction.
struct avx512_ops {
  using plane = __m512i;
  static plane xor2(plane a, plane b) { return _mm512_xor_si512(a, b); }
  static plane xor3(plane a, plane b, plane c) { return _mm512_ternarylogic_epi64(a, b, c, 0x96); }
};

// The transpose. A window of every lane becomes 128 data planes: plane
// 8p + j of half h holds bit j of byte 8h + p of the window of every lane,
// as the planes of the registers hold theirs. Follow bit j of byte
// P = 8h + p of lane 8g + m, the lanes taken in 64 groups g of 8, g = 16c
// + e in 4 batches c of 16 (e's bits e3 e2 e1 e0). A vector's bytes are
// numbered y = 16q + r, q its quarter and r = (r3 r2 r1 r0) its place in
// the quarter; it is at:
//
//   after                  vector                  byte                bit
//   the loads              lanes 8g to 8g+3 or     16 (m % 4) + P      j
//                          8g+4 to 8g+7 of g
//   the byte permute       half h of group e       8p + m              j
//   the affine step        half h of group e       y = 8p + j          lane_at_bit(m)
//   interleave, 8 apart    (r3 e2 e1 e0)           16q + (r2 r1 r0 e3) lane_at_bit(m)
//   interleave, 4 apart    (r3 r2 e1 e0)           16q + (r1 r0 e3 e2) lane_at_bit(m)
//   interleave, 2 apart    (r3 r2 r1 e0)           16q + (r0 e3 e2 e1) lane_at_bit(m)
//   interleave, 1 apart    r, stored as 16c + r    16q + e             lane_at_bit(m)
//   shuffle, 16 apart      16 (c1 q0) + r          16 (c0 q1) + e      lane_at_bit(m)
//   shuffle, 32 apart      16 (q1 q0) + r = y      16c + e = g         lane_at_bit(m)
//
// so that plane y of half h ends with bit j of byte P of lane 8g + m in
// byte g, bit lane_at_bit(m). The interleave rounds go 16 vectors at a
// time and the shuffles 4, so that each pass over the 64 stays in
// registers.

// The data planes of one window: half[h][8p + j], see the transpose.
struct window_planes {
  __m512i half[2][64];
};

// A byte permute's indices, computed rather than listed.
struct byte_indices {
  alignas(64) unsigned char index[64];
};

// For 16 bytes of each of 8 lanes, lanes 0 to 3 in the quarters of vector
// a and lanes 4 to 7 in those of vector b: the bytes of their first (`half`
// 0) or second 8, arranged so that row p holds byte p of every lane, lane
// m in byte m.
constexpr byte_indices rows_of_half(int half) {
  byte_indices result{};
  for (int p = 0; p < 8; ++p)
    for (int m = 0; m < 8; ++m)
      result.index[8 * p + m] =
          static_cast<unsigned char>((m < 4 ? 0 : 64) + 16 * (m % 4) + 8 * half + p);
  return result;
}

constexpr byte_indices half_indices[2] = {rows_of_half(0), rows_of_half(1)};

__m512i load_indices(const byte_indices& indices) { return _mm512_load_si512(indices.index); }

// Vectors a and a + distance among `count` become the bytes of their
// lower and upper halves of each quarter, interleaved.
template <int distance, int count>
[[gnu::always_inline]] inline void interleave_round(__m512i* vectors) {
  for (int a = 0; a < count; ++a) {
    if (a & distance) continue;
    const __m512i first = vectors[a], second = vectors[a + distance];
    vectors[a] = _mm512_unpacklo_epi8(first, second);
    vectors[a + distance] = _mm512_unpackhi_epi8(first, second);
  }
}

// Vectors a and a + distance among `count` become their even and their
// odd quarters, a's first.
template <int distance, int count>
[[gnu::always_inline]] inline void quarter_round(__m512i* vectors) {
  for (int a = 0; a < count; ++a) {
    if (a & distance) continue;
    const __m512i first = vectors[a], second = vectors[a + distance];
    vectors[a] = _mm512_shuffle_i64x2(first, second, 0x88);
    vectors[a + distance] = _mm512_shuffle_i64x2(first, second, 0xDD);
  }
}

// 16 bytes from `first` on, in each of 4 lanes `lane_length` apart, one
// lane to each quarter.
[[gnu::always_inline]] inline __m512i load_quarters(const unsigned char* first,
                                                    std::size_t lane_length) {
  auto quarter = [&](std::size_t k) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + k * lane_length));
  };
  __m512i quarters = _mm512_castsi128_si512(quarter(0));
  quarters = _mm512_inserti32x4(quarters, quarter(1), 1);
  quarters = _mm512_inserti32x4(quarters, quarter(2), 2);
  return _mm512_inserti32x4(quarters, quarter(3), 3);
}

// The window of every lane's stretch that one round takes: bytes `at` to
// `at` + 15, of which the first 8 are wanted unless `second_half_only`.
struct window {
  std::size_t at;
  bool second_half_only;
};

// The transpose's first stage, for batch c, the 16 groups of 8 lanes from
// group 16c on: loads, byte permute, the affine step and the four
// interleave rounds, into planes.half[h][16c] to planes.half[h][16c + 15].
[[gnu::always_inline]] inline void transpose_first_stage(const unsigned char* data,
                                                         std::size_t lane_length, window taken,
                                                         int batch, window_planes& planes) {
  const int first_half = taken.second_half_only ? 1 : 0;
  const __m512i half_index[2] = {load_indices(half_indices[0]), load_indices(half_indices[1])};
  // Byte j of each row of the selector is 1 << j: the affine map with a
  // row of data (8 bytes) as its matrix then gives bit j of each of them.
  const __m512i selector = _mm512_set1_epi64(0x8040201008040201LL);
  __m512i vectors[2][16];
  for (int e = 0; e < 16; ++e) {
    const unsigned char* first =
        data + static_cast<std::size_t>(16 * batch + e) * 8 * lane_length + taken.at;
    const __m512i lanes_0_to_3 = load_quarters(first, lane_length);
    const __m512i lanes_4_to_7 = load_quarters(first + 4 * lane_length, lane_length);
    for (int h = first_half; h < 2; ++h)
      vectors[h][e] = _mm512_gf2p8affine_epi64_epi8(
          selector, _mm512_permutex2var_epi8(lanes_0_to_3, half_index[h], lanes_4_to_7), 0);
  }
  for (int h = first_half; h < 2; ++h) {
    interleave_round<8, 16>(vectors[h]);
    interleave_round<4, 16>(vectors[h]);
    interleave_round<2, 16>(vectors[h]);
    interleave_round<1, 16>(vectors[h]);
    for (int e = 0; e < 16; ++e) planes.half[h][16 * batch + e] = vectors[h][e];
  }
}

// The transpose's last stage: the two quarter rounds, 4 vectors at a time.
[[gnu::always_inline]] inline void transpose_last_stage(window taken, window_planes& planes) {
  for (int h = taken.second_half_only ? 1 : 0; h < 2; ++h) {
    __m512i* half = planes.half[h];
    for (int r = 0; r < 16; ++r) {
      __m512i four[4] = {half[r], half[r + 16], half[r + 32], half[r + 48]};
      quarter_round<1, 4>(four);
      quarter_round<2, 4>(four);
      for (int k = 0; k < 4; ++k) half[r + 16 * k] = four[k];
    }
  }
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

// a * b_k mod P in each slot: for each power x^i that a holds (bit 31 - i,
// brought to the top by doubling), adds b_k * x^i.
[[gnu::always_inline]] inline __m512i multiply_slots(__m512i a, const stepped_constants& b, int k) {
  __m512i product = _mm512_setzero_si512();
  for (int i = 0; i < 32; ++i) {
    product = _mm512_mask_xor_epi32(product, _mm512_movepi32_mask(a), product,
                                    _mm512_set1_epi32(static_cast<int>(b.times_x[i][k])));
    a = _mm512_add_epi32(a, a);
  }
  return product;
}

// `count` steps at once in each slot, as crc32_steps on one register.
template <int count>
[[gnu::always_inline]] inline __m512i slot_steps(__m512i crc) {
  __m512i result = _mm512_srli_epi32(crc, count);
  for (int bit = 0; bit < count; ++bit)
    result = _mm512_mask_xor_epi32(
        result, _mm512_test_epi32_mask(crc, _mm512_set1_epi32(1 << bit)), result,
        _mm512_set1_epi32(static_cast<int>(crc32_polynomial >> (count - 1 - bit))));
  return result;
}

// Slots i and i + count, the registers of neighbouring runs of stretches,
// slot i + count's run the later, `count` masks of 16 stretches long,
// joined into slot i: constant k of `y` is Y to that many stretches.
template <int count>
[[gnu::always_inline]] inline __m512i join_slot_pairs(__m512i slots, const stepped_constants& y,
                                                      int k) {
  return _mm512_xor_si512(multiply_slots(slots, y, k),
                          _mm512_alignr_epi32(_mm512_setzero_si512(), slots, count));
}

std::uint32_t xor_of_slots(__m512i v) {
  __m256i half = _mm256_xor_si256(_mm512_castsi512_si256(v), _mm512_extracti64x4_epi64(v, 1));
  __m128i quarter = _mm_xor_si128(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
  // 0x4E puts the slots in the order 2, 3, 0, 1 (the halves swapped),
  // 0xB1 in the order 1, 0, 3, 2 (each pair swapped).
  quarter = _mm_xor_si128(quarter, _mm_shuffle_epi32(quarter, 0x4E));
  quarter = _mm_xor_si128(quarter, _mm_shuffle_epi32(quarter, 0xB1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(quarter));
}

// Y^(2^k) in slot k for k = 0 to 8, Y = x^(8L), L being `lane_length`:
// Y as (x^8)^L by squaring, and its powers by squaring.
__m512i powers_of_y(std::size_t lane_length) {
  alignas(64) std::uint32_t power[16] = {
      crc32_x_to_the_8n(lane_length, [](std::uint32_t a) { return square(a); })};
  for (int k = 1; k < 9; ++k) power[k] = square(power[k - 1]);
  return _mm512_load_si512(power);
}

// For bit u of a plane's 16-bit mask, the exponent e of its lane's first
// factor Y^e in the join: 15 - lane_at_bit(u).
constexpr std::array<std::uint32_t, 16> first_factor_exponents = [] {
  std::array<std::uint32_t, 16> exponents{};
  for (int u = 0; u < 16; ++u) exponents[u] = static_cast<std::uint32_t>(15 - lane_at_bit(u));
  return exponents;
}();

// What joining the lanes takes, for stretches of L bytes, computed bit by
// bit: the powers Y^(2^k), stepped, and the 32 vectors of multipliers (see
// join), kept for each length.
struct join_constants {
  stepped_constants y_stepped;  // constant k: Y^(2^k)
  __m512i multiplier[32];

  explicit join_constants(std::size_t lane_length) : y_stepped(powers_of_y(lane_length)) {
    // Slot u's first factor Y^e: a product over the bits of e.
    const __m512i exponent = _mm512_loadu_si512(first_factor_exponents.data());
    __m512i weight = _mm512_set1_epi32(static_cast<int>(crc32_x_to_the_0));
    for (int k = 0; k < 4; ++k)
      weight =
          _mm512_mask_mov_epi32(weight, _mm512_test_epi32_mask(exponent, _mm512_set1_epi32(1 << k)),
                                multiply_slots(weight, y_stepped, k));

    // multiplier[31 - i] = x^i * weight: six steps at a time to every
    // sixth, and fewer from there to those between.
    __m512i base = weight;
    for (int i = 0; i < 32; i += 6) {
      multiplier[31 - i] = base;
      if (i + 1 < 32) multiplier[30 - i] = slot_steps<1>(base);
      if (i + 2 < 32) multiplier[29 - i] = slot_steps<2>(base);
      if (i + 3 < 32) multiplier[28 - i] = slot_steps<3>(base);
      if (i + 4 < 32) multiplier[27 - i] = slot_steps<4>(base);
      if (i + 5 < 32) multiplier[26 - i] = slot_steps<5>(base);
      base = slot_steps<6>(base);
    }
  }
};

// Joins the lanes' registers, planes in `plane` (bit j in plane[j]).
//
// Bit u of 16-bit mask w of a plane belongs to lane 16w + lane_at_bit(u),
// whose register is to be multiplied by Y^(511 - 16w - lane_at_bit(u)):
// by Y^(15 - lane_at_bit(u)), which depends on u alone, and by
// Y^(16(31 - w)). For each mask w, 32 masked XORs (one per plane j) of the 16 multipliers x^(31 -
// j) Y^(15 - lane_at_bit(u)) add up its 16 registers, each times its first factor (bit j stands for
// x^(31 - j)); the XOR of the 16 slots then is the register of the mask's
// 16L bytes. The 32 masks' registers join as halves: the earlier half
// times Y to the later half's number of stretches, plus the later half.
std::uint32_t join(const __m512i* plane, const join_constants& constants) {
  alignas(64) std::uint16_t masks[32][32];
  for (int j = 0; j < 32; ++j) _mm512_store_si512(masks[j], plane[j]);
  alignas(64) std::uint32_t mask_register[32];
  // Eight masks at a time, so that eight chains of XORs run side by side.
  for (int first = 0; first < 32; first += 8) {
    __m512i sum[8];
    for (int k = 0; k < 8; ++k) sum[k] = _mm512_setzero_si512();
    for (int j = 0; j < 32; ++j)
      for (int k = 0; k < 8; ++k)
        sum[k] = _mm512_mask_xor_epi32(sum[k], _cvtu32_mask16(masks[j][first + k]), sum[k],
                                       constants.multiplier[j]);
    for (int k = 0; k < 8; ++k) mask_register[first + k] = xor_of_slots(sum[k]);
  }

  // Halves of 16, 8, 4, 2 and 1 masks: each time the later half's slots
  // move down onto the earlier's. A mask stands for 16 stretches, so the
  // later half holds 256, 128, 64, 32 and 16 of them: the earlier half is
  // multiplied by Y to that many, Y^(2^k), constant k = 8, 7, 6, 5 and 4.
  const stepped_constants& y = constants.y_stepped;
  __m512i joined = _mm512_xor_si512(multiply_slots(_mm512_load_si512(mask_register), y, 8),
                                    _mm512_load_si512(mask_register + 16));
  joined = join_slot_pairs<8>(joined, y, 7);
  joined = join_slot_pairs<4>(joined, y, 6);
  joined = join_slot_pairs<2>(joined, y, 5);
  joined = join_slot_pairs<1>(joined, y, 4);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm512_castsi512_si128(joined)));
}

// Sets the planes to the caller's register in lane 0 and 0 in every other
// lane.
void set_registers(__m512i* plane, std::uint32_t crc) {
  constexpr int lane_0_bit = lane_at_bit(0);
  for (int j = 0; j < 32; ++j)
    plane[j] = _mm512_set_epi64(0, 0, 0, 0, 0, 0, 0,
                                static_cast<long long>(((crc >> j) & 1u) << lane_0_bit));
}

// Folds bytes 4q to 4q + 3 of a window, whose bits are in `data`, into the
// planes.
[[gnu::always_inline]] inline void fold_window_part(__m512i* plane, const window_planes& data,
                                                    int q) {
  fold_4_bytes<avx512_ops>(plane, data.half[q / 2] + 32 * (q % 2));
}

// The window that round `k` takes: 16 bytes, and the last 8 alone when 16
// do not fit, as the second half of the 16 before the stretch's end.
window window_of_round(std::size_t k, std::size_t lane_length) {
  const std::size_t at = 16 * k;
  if (at + 16 <= lane_length) return {at, false};
  return {at - 8, true};
}

}  // namespace

std::uint32_t crc32_bitsliced(std::uint32_t crc, const unsigned char* data,
                              std::size_t lane_length) {
  __m512i plane[32];
  set_registers(plane, crc);
  // Each round folds one window while the next is transposed, in four
  // parts (a batch of the transpose's and 4 bytes of the fold each), so
  // that the byte shuffles of the one and the XORs of the other run side
  // by side.
  window_planes buffers[2];
  const std::size_t rounds = (lane_length + 15) / 16;
  window next = window_of_round(0, lane_length);
  for (int part = 0; part < 4; ++part)
    transpose_first_stage(data, lane_length, next, part, buffers[0]);
  transpose_last_stage(next, buffers[0]);
  for (std::size_t k = 0; k < rounds; ++k) {
    const window taken = next;
    const window_planes& folded = buffers[k % 2];
    window_planes& coming = buffers[(k + 1) % 2];
    const bool more = k + 1 < rounds;
    if (more) next = window_of_round(k + 1, lane_length);
    for (int part = 0; part < 4; ++part) {
      if (more) transpose_first_stage(data, lane_length, next, part, coming);
      if (!taken.second_half_only || part >= 2) fold_window_part(plane, folded, part);
    }
    if (more) transpose_last_stage(next, coming);
  }
  if (const join_constants* kept =
          kept_join_constants<join_constants, crc32_bitsliced_lanes, 8>(lane_length))
    return join(plane, *kept);
  return join(plane, join_constants(lane_length));
}
