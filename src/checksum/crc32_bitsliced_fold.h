// SPDX-License-Identifier: MIT
// The fold of the bitsliced kernels, written once for every vector type:
// one byte of every lane folded into registers held as planes, a plane
// being a vector that holds one bit of every lane's register (bit j of
// every register in plane j). Every step of the plain loop is then done
// for all lanes at once, with the same whole-vector XORs, and the shift
// right by one costs nothing: it only renames the planes, plane j + 1
// becoming plane j. The names rotate by eight each byte.
//
// One byte, eight steps: the tested bits t_0 to t_7 first, then each new
// plane the XOR of an old plane and a fixed set of them, as crc32_bits.h
// works through.
//
// Included by one kernel's source only; `ops` gives its vector type,
// `plane`, and its XORs of two and of three vectors, `xor2` and `xor3`.
#pragma once

#include <bit>
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>

#include "checksum/crc32_bits.h"

namespace {

// The fold takes t_6 ^= t_0 and t_7 ^= t_1: it holds for this P alone.
static_assert((crc32_polynomial & 0x7Fu) == 0x20u);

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

// The fold is unrolled whole, each of its steps always inlined, so that
// every plane and tested bit has a fixed name the compiler can keep in a
// register; the kernels' own steps are inlined alike.

// XORs the tested bits in `mask` into `sum`, two at a time.
template <class ops, unsigned mask>
[[gnu::always_inline]] inline typename ops::plane xor_tested(typename ops::plane sum,
                                                             const typename ops::plane* tested) {
  if constexpr (mask == 0) {
    return sum;
  } else {
    constexpr unsigned rest = mask & (mask - 1);
    if constexpr (rest == 0) {
      return ops::xor2(sum, tested[std::countr_zero(mask)]);
    } else {
      return xor_tested<ops, (rest & (rest - 1))>(
          ops::xor3(sum, tested[std::countr_zero(mask)], tested[std::countr_zero(rest)]), tested);
    }
  }
}

// New bit j of the register: into the place of old bit j + 8, or of old
// bit j - 24, whose value the tested bits already hold.
template <class ops, int base, int j>
[[gnu::always_inline]] inline void fold_into_plane(typename ops::plane* plane,
                                                   const typename ops::plane* tested) {
  constexpr int place = (base + 8 + j) % 32;
  constexpr unsigned mask = tested_bits_into(j);
  if constexpr (j <= 23) {
    plane[place] = xor_tested<ops, mask>(plane[place], tested);
  } else {
    // Bits 24 to 31 start from a tested bit: P's bits 31 down to 24 reach
    // them, so each has one.
    static_assert(mask != 0);
    constexpr int first = std::countr_zero(mask);
    plane[place] = xor_tested<ops, (mask & (mask - 1))>(tested[first], tested);
  }
}

template <class ops, int base, int... j>
[[gnu::always_inline]] inline void fold_into_planes(typename ops::plane* plane,
                                                    const typename ops::plane* tested,
                                                    std::integer_sequence<int, j...>) {
  (fold_into_plane<ops, base, j>(plane, tested), ...);
}

// Folds one byte of every lane, its bits in `data` (bit i in data[i]), into
// the planes, whose bit j is at plane[(base + j) % 32]; afterwards it is at
// (base + 8 + j).
template <class ops, int base>
[[gnu::always_inline]] inline void fold_byte(typename ops::plane* plane,
                                             const typename ops::plane* data) {
  typename ops::plane tested[8];
  for (int i = 0; i < 8; ++i) tested[i] = ops::xor2(plane[(base + i) % 32], data[i]);
  tested[6] = ops::xor2(tested[6], tested[0]);
  tested[7] = ops::xor2(tested[7], tested[1]);
  fold_into_planes<ops, base>(plane, tested, std::make_integer_sequence<int, 32>{});
}

// Folds four bytes, bits in data[0] to data[31], into the planes: their
// names go round the 32 once.
template <class ops>
[[gnu::always_inline]] inline void fold_4_bytes(typename ops::plane* plane,
                                                const typename ops::plane* data) {
  fold_byte<ops, 0>(plane, data + 0);
  fold_byte<ops, 8>(plane, data + 8);
  fold_byte<ops, 16>(plane, data + 16);
  fold_byte<ops, 24>(plane, data + 24);
}

// The constants a join takes (`constants`, made from the stretch length)
// depend on that length alone, and a block that crc32_update takes, under
// 64 KiB, split into `lanes` stretches of whole units, has a few dozen
// lengths at most: the constants of each are worked out on its first use
// and kept. Returns them, or null for a longer stretch (the tests'
// blocks), whose constants the caller makes. The engine runs on one
// thread.
template <class constants, std::size_t lanes, std::size_t unit>
const constants* kept_join_constants(std::size_t lane_length) {
  static std::optional<constants> kept[65536 / lanes / unit];
  const std::size_t slot = lane_length / unit;
  if (slot >= std::size(kept)) return nullptr;
  if (!kept[slot]) kept[slot].emplace(lane_length);
  return &*kept[slot];
}

}  // namespace
