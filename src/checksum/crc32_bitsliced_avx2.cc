// SPDX-License-Identifier: MIT
// The bitsliced kernel for AVX2: 256 lanes, one per bit of a 256-bit
// vector, for the CPUs that have AVX2 but not the AVX-512 byte permutes
// and GFNI of crc32_bitsliced.cc. Built with AVX2 and BMI2; the engine
// calls it only on a CPU that has them.
//
// Words as in crc32_bitsliced.cc: lane, slot (one of the 8 32-bit
// elements of a vector), window (here the 8 bytes of every lane's stretch
// that one round takes, or a half window of the last 4), round, step,
// plane; and group, one of 8 sets of 32 lanes, t to t + 248 in steps of
// 8. Lane l is bit l of every plane: bit l % 32 of slot l / 32, and bit
// l % 8 of byte l / 8.
//
// Bytes to planes: for each group t, four rounds of byte, word,
// double-word and quad-word interleaves turn 8 bytes of each of its lanes
// into 8 rows, row p holding byte p of lane 8y + t in byte y. The 8 rows
// of byte p, one a group, then go through a transpose of the 8 x 8 bits at
// each byte y (three rounds of swaps: 4 bits apart, 2, 1): bit j of byte y
// of row t becomes bit t of byte y of plane j, lane 8y + t's bit j. None of
// it computes any of the CRC: it only moves bits.
//
// Joining: lane l = 32s + b's register R is to be multiplied by
// Y^(255 - l), Y = x^(8L) for stretches of L bytes: by Y^(31 - b), then
// by (Y^32)^(7 - s). Bit b of slot s of plane j is bit j of R, standing
// for x^(31 - j); so for each plane j the XOR, over the bits b it has set,
// of Y^(31 - b), is its share Z_j of every slot at once, and the slot's
// sum of its 32 lanes is the XOR of Z_j x^(31 - j): Z_0 stepped 31 times,
// Z_1 30, and so on, as Horner's rule takes them. Each slot's sum is then
// multiplied by its own (Y^32)^(7 - s), all eight at once, and the slots
// XORed.
#include "checksum/crc32_bitsliced.h"

#include <immintrin.h>

#include <utility>

#include "checksum/crc32_bits.h"
#include "checksum/crc32_bitsliced_fold.h"
#include "checksum/crc32_square.h"

namespace {

constexpr int lanes_a_slot = 32;
constexpr int groups = 8;
constexpr std::size_t window_bytes = 8;

// The fold's vectors and XORs; AVX2 has no XOR of three.
struct avx2_ops {
  using plane = __m256i;
  static plane xor2(plane a, plane b) { return _mm256_xor_si256(a, b); }
  static plane xor3(plane a, plane b, plane c) { return xor2(xor2(a, b), c); }
};

// The rows of one window: row[p][t] holds byte p of lane 8y + t in byte
// y.
struct window_rows {
  __m256i row[window_bytes][groups];
};

// `bytes` (8, or 4 for a half window) of the lanes of group t that are
// its `first` and `first` + 8 in the low half, and `first` + 16 and
// `first` + 24 in the high half, from `at` on in each stretch.
template <int bytes>
[[gnu::always_inline]] inline __m256i load_lanes(const unsigned char* at, std::size_t lane_length,
                                                 int t, int first) {
  auto load = [&](int y) {
    const unsigned char* from = at + static_cast<std::size_t>(groups * y + t) * lane_length;
    if constexpr (bytes == 8) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
    return _mm_loadu_si32(from);
  };
  const __m128i low = _mm_unpacklo_epi64(load(first), load(first + 8));
  const __m128i high = _mm_unpacklo_epi64(load(first + 16), load(first + 24));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Turns one window of the 32 lanes of group t, from `at` in each stretch,
// into its 8 rows; of a half window, `bytes` 4, rows 4 to 7 are 0.
template <int bytes>
[[gnu::always_inline]] inline void group_rows(const unsigned char* at, std::size_t lane_length,
                                              int t, window_rows& rows) {
  __m256i x[8];
  for (int k = 0; k < 8; ++k) x[k] = load_lanes<bytes>(at, lane_length, t, k);
  // Bytes: pairs of the group's lanes (2m, 2m + 1), and (2m + 8, 2m + 9), each word
  // one byte of the window.
  __m256i pairs[8];
  for (int m = 0; m < 4; ++m) {
    pairs[m] = _mm256_unpacklo_epi8(x[2 * m], x[2 * m + 1]);
    pairs[m + 4] = _mm256_unpackhi_epi8(x[2 * m], x[2 * m + 1]);
  }
  // Words: fours of lanes 4f to 4f + 3, bytes 0 to 3 ([f][0]) and 4 to 7
  // ([f][1]), each double word one byte.
  __m256i fours[4][2];
  for (int f = 0; f < 4; ++f) {
    fours[f][0] = _mm256_unpacklo_epi16(pairs[2 * f], pairs[2 * f + 1]);
    fours[f][1] = _mm256_unpackhi_epi16(pairs[2 * f], pairs[2 * f + 1]);
  }
  // Double words: eights of lanes 8e to 8e + 7, bytes 4h + 2t and 4h + 2t
  // + 1 in [e][h][t], each quad word one byte.
  __m256i eights[2][2][2];
  for (int e = 0; e < 2; ++e)
    for (int h = 0; h < 2; ++h) {
      eights[e][h][0] = _mm256_unpacklo_epi32(fours[2 * e][h], fours[2 * e + 1][h]);
      eights[e][h][1] = _mm256_unpackhi_epi32(fours[2 * e][h], fours[2 * e + 1][h]);
    }
  // Quad words: row p, byte y of the group's lane y.
  for (int h = 0; h < 2; ++h)
    for (int u = 0; u < 2; ++u) {
      rows.row[4 * h + 2 * u][t] = _mm256_unpacklo_epi64(eights[0][h][u], eights[1][h][u]);
      rows.row[4 * h + 2 * u + 1][t] = _mm256_unpackhi_epi64(eights[0][h][u], eights[1][h][u]);
    }
}

// Rows r[a] and r[a + distance], for every a without that bit: their bits
// `distance` apart in each byte trade places, bit j + distance of row a
// with bit j of row a + distance, where `mask` holds the bits j.
template <int distance>
[[gnu::always_inline]] inline void swap_bits(__m256i* r, int mask) {
  const __m256i low = _mm256_set1_epi8(static_cast<char>(mask));
  for (int a = 0; a < groups; ++a) {
    if (a & distance) continue;
    const __m256i trade =
        _mm256_and_si256(_mm256_xor_si256(_mm256_srli_epi16(r[a], distance), r[a + distance]), low);
    r[a + distance] = _mm256_xor_si256(r[a + distance], trade);
    r[a] = _mm256_xor_si256(r[a], _mm256_slli_epi16(trade, distance));
  }
}

// Folds byte p of every lane's window, its rows in `rows`, into the planes
// (whose names stand at `base`, crc32_bitsliced_fold.h).
template <int p, int base>
[[gnu::always_inline]] inline void fold_row(__m256i* plane, const window_rows& rows) {
  __m256i data[groups];
  for (int t = 0; t < groups; ++t) data[t] = rows.row[p][t];
  swap_bits<4>(data, 0x0F);
  swap_bits<2>(data, 0x33);
  swap_bits<1>(data, 0x55);
  fold_byte<avx2_ops, base>(plane, data);
}

// Folds byte p of every lane's window, for each p in turn: the planes' names
// go round the 32 once every four bytes.
template <int... p>
[[gnu::always_inline]] inline void fold_rows(__m256i* plane, const window_rows& rows,
                                             std::integer_sequence<int, p...>) {
  (fold_row<p, 8 * (p % 4)>(plane, rows), ...);
}

// Sets the planes to the caller's register in lane 0 and 0 in every other
// lane.
void set_registers(__m256i* plane, std::uint32_t crc) {
  for (int j = 0; j < 32; ++j) plane[j] = _mm256_set_epi32(0, 0, 0, 0, 0, 0, 0, (crc >> j) & 1);
}

// c * x^i mod P for i = 0 to 31, by steps: what multiplying by c needs.
struct stepped_constant {
  std::uint32_t times_x[32];

  explicit stepped_constant(std::uint32_t c) {
    for (int i = 0; i < 32; ++i) {
      times_x[i] = c;
      c = crc32_step(c);
    }
  }
};

// a * c mod P in each slot: for each power x^i that a holds (bit 31 - i,
// brought to the top by doubling), adds c * x^i.
__m256i multiply_slots(__m256i a, const stepped_constant& c) {
  __m256i product = _mm256_setzero_si256();
  for (int i = 0; i < 32; ++i) {
    const __m256i term = _mm256_set1_epi32(static_cast<int>(c.times_x[i]));
    product = _mm256_xor_si256(product, _mm256_and_si256(_mm256_srai_epi32(a, 31), term));
    a = _mm256_add_epi32(a, a);
  }
  return product;
}

// One plain step in each slot: times x mod P.
[[gnu::always_inline]] inline __m256i slot_step(__m256i crc) {
  const __m256i low_bit =
      _mm256_sub_epi32(_mm256_setzero_si256(), _mm256_and_si256(crc, _mm256_set1_epi32(1)));
  return _mm256_xor_si256(
      _mm256_srli_epi32(crc, 1),
      _mm256_and_si256(low_bit, _mm256_set1_epi32(static_cast<int>(crc32_polynomial))));
}

// a_g * c_g mod P in each slot g, each slot with a constant of its own,
// stepped as it goes.
__m256i multiply_each_slot(__m256i a, __m256i c) {
  __m256i product = _mm256_setzero_si256();
  for (int i = 0; i < 32; ++i) {
    product = _mm256_xor_si256(product, _mm256_and_si256(_mm256_srai_epi32(a, 31), c));
    a = _mm256_add_epi32(a, a);
    c = slot_step(c);
  }
  return product;
}

// c^g in slot g, g = 0 to 7, from `squares`, c^(2^k) for k = 0 to 2: in
// the slots whose number has bit k, times c^(2^k).
__m256i powers_in_slots(const std::uint32_t* squares) {
  // 1 and c in turn; then times 1 or c^2 in pairs, and 1 or c^4 in fours.
  const int one = static_cast<int>(crc32_x_to_the_0);
  const int c[3] = {static_cast<int>(squares[0]), static_cast<int>(squares[1]),
                    static_cast<int>(squares[2])};
  const __m256i powers = _mm256_setr_epi32(one, c[0], one, c[0], one, c[0], one, c[0]);
  return multiply_each_slot(
      multiply_each_slot(powers, _mm256_setr_epi32(one, one, c[1], c[1], one, one, c[1], c[1])),
      _mm256_setr_epi32(one, one, one, one, c[2], c[2], c[2], c[2]));
}

// What the join multiplies by (see the top of the file). The powers
// Y^(31 - b) that bit b of a slot's register is taken by: bits b = 3k to
// 3k + 2 of a plane (fewer in the last three) pick, as VPERMD's index, one
// of the 8 XORs of theirs in table[k]. And (Y^32)^(7 - s) in slot s.
constexpr int bits_a_pick = 3;
constexpr int picks = (lanes_a_slot + bits_a_pick - 1) / bits_a_pick;

struct join_powers {
  __m256i table[picks];
  __m256i slot_weight;

  explicit join_powers(std::size_t lane_length) {
    // Y^(2^k) for k = 0 to 7: Y, Y^2 and Y^4, Y^8, then Y^32 and its
    // squares.
    std::uint32_t squares[8] = {
        crc32_x_to_the_8n(lane_length, [](std::uint32_t a) { return square(a); })};
    for (int k = 1; k < 8; ++k) squares[k] = square(squares[k - 1]);
    // (Y^32)^(7 - s): (Y^32)^s in slot s, the slots reversed.
    slot_weight = _mm256_permutevar8x32_epi32(powers_in_slots(squares + 5),
                                              _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    // Y^0 to Y^31: eight in the slots, then each eight times Y^8 for the
    // next.
    const stepped_constant y_8(squares[3]);
    alignas(32) std::uint32_t rising[lanes_a_slot];
    __m256i eight = powers_in_slots(squares);
    for (int k = 0; k < lanes_a_slot; k += 8) {
      if (k > 0) eight = multiply_slots(eight, y_8);
      _mm256_store_si256(reinterpret_cast<__m256i*>(rising + k), eight);
    }
    // Entry e of table k: the XOR of the powers of the bits t that e has.
    const __m256i entries = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int k = 0; k < picks; ++k) {
      table[k] = _mm256_setzero_si256();
      for (int t = 0; t < bits_a_pick && bits_a_pick * k + t < lanes_a_slot; ++t) {
        const __m256i has_bit = _mm256_cmpeq_epi32(
            _mm256_and_si256(entries, _mm256_set1_epi32(1 << t)), _mm256_set1_epi32(1 << t));
        const int power = static_cast<int>(rising[lanes_a_slot - 1 - (bits_a_pick * k + t)]);
        table[k] = _mm256_xor_si256(table[k], _mm256_and_si256(has_bit, _mm256_set1_epi32(power)));
      }
    }
  }
};

// The XOR of the 8 slots.
std::uint32_t xor_of_slots(__m256i v) {
  __m128i half = _mm_xor_si128(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  // 0x4E puts the slots in the order 2, 3, 0, 1, 0xB1 in the order 1, 0,
  // 3, 2.
  half = _mm_xor_si128(half, _mm_shuffle_epi32(half, 0x4E));
  half = _mm_xor_si128(half, _mm_shuffle_epi32(half, 0xB1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(half));
}

// Joins the lanes' registers, bit j of every one in plane[j] (see the top
// of the file).
std::uint32_t join(const __m256i* plane, const join_powers& powers) {
  __m256i sum = _mm256_setzero_si256();
  for (int j = 0; j < 32; ++j) {
    // Z_j, three bits of the plane at a time: VPERMD reads only the low
    // three bits of each index.
    __m256i share = _mm256_setzero_si256();
    for (int k = 0; k < picks; ++k)
      share = _mm256_xor_si256(
          share, _mm256_permutevar8x32_epi32(powers.table[k],
                                             _mm256_srli_epi32(plane[j], bits_a_pick * k)));
    sum = _mm256_xor_si256(slot_step(sum), share);
  }
  return xor_of_slots(multiply_each_slot(sum, powers.slot_weight));
}

}  // namespace

std::uint32_t crc32_bitsliced_avx2(std::uint32_t crc, const unsigned char* data,
                                   std::size_t lane_length) {
  __m256i plane[32];
  set_registers(plane, crc);
  window_rows rows;
  std::size_t at = 0;
  for (; at + window_bytes <= lane_length; at += window_bytes) {
    for (int t = 0; t < groups; ++t) group_rows<8>(data + at, lane_length, t, rows);
    fold_rows(plane, rows, std::make_integer_sequence<int, 8>{});
  }
  if (at < lane_length) {
    for (int t = 0; t < groups; ++t) group_rows<4>(data + at, lane_length, t, rows);
    fold_rows(plane, rows, std::make_integer_sequence<int, 4>{});
  }
  if (const join_powers* kept =
          kept_join_constants<join_powers, crc32_bitsliced_avx2_lanes, 4>(lane_length))
    return join(plane, *kept);
  return join(plane, join_powers(lane_length));
}
