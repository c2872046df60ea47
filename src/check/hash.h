// SPDX-License-Identifier: MIT
// The one hash of the check, the audit and the listing reader, FNV-1a (a
// multiply a byte: short names and lines cost less by it than by the
// engine), as wide as the word it is kept in; and the size of their open
// tables.
#pragma once

#include <cstddef>
#include <cstdint>

template <typename word>
inline constexpr word fnv_basis = sizeof(word) == 8 ? static_cast<word>(14695981039346656037ull)
                                                    : static_cast<word>(2166136261u);

// `hash` with `byte` added.
template <typename word>
constexpr word fnv_byte(word hash, unsigned byte) {
  constexpr word prime =
      sizeof(word) == 8 ? static_cast<word>(1099511628211ull) : static_cast<word>(16777619u);
  return static_cast<word>((hash ^ byte) * prime);
}

// `hash` with the `length` bytes of `text` added.
template <typename word>
word fnv_bytes(word hash, const char* text, std::size_t length) {
  for (std::size_t at = 0; at < length; ++at)
    hash = fnv_byte(hash, static_cast<unsigned char>(text[at]));
  return hash;
}

// The slots of an open table that holds `entries` at most, probed from
// where a hash falls: a power of two, 16 or more, at least twice the
// entries so that a probe ends soon. Where the table is filled up to
// `most` slots alone, no more than that.
constexpr std::size_t table_size(std::size_t entries, std::size_t most = ~std::size_t{0}) {
  std::size_t slots = 16;
  while (slots < entries * 2 && slots < most) slots *= 2;
  return slots;
}
