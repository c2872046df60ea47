// SPDX-License-Identifier: MIT
#include "decimal.h"

namespace {

// Divides `*value` by ten in place and returns the remainder. It goes by
// long division, 16 bits at a time, so that no step divides more than 32
// bits: a 16-bit CPU has no 64-bit division, and the compiler's helper for
// it is not there in a build without a C runtime. Each step divides
// (remainder * 65536 + next 16 bits), below 10 * 65536, by ten; a value
// of 32 bits, as nearly every one is, takes two.
unsigned divide_by_ten(std::uint64_t* value) {
  std::uint64_t quotient = 0;
  std::uint32_t remainder = 0;
  for (int shift = (*value >> 32) != 0 ? 48 : 16; shift >= 0; shift -= 16) {
    const std::uint32_t part = (remainder << 16) | ((*value >> shift) & 0xFFFFu);
    quotient |= static_cast<std::uint64_t>(part / 10u) << shift;
    remainder = part % 10u;
  }
  *value = quotient;
  return remainder;
}

}  // namespace

std::size_t format_decimal(char* out, std::uint64_t value) {
  char reversed[20];
  std::size_t count = 0;
  do reversed[count++] = static_cast<char>('0' + divide_by_ten(&value));
  while (value != 0);
  for (std::size_t i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
  return count;
}
