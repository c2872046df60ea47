// SPDX-License-Identifier: MIT
#include "checksum/crc32_carry.h"

#include "checksum/crc32_bits.h"

namespace {

// Runs `Steps` plain steps (crc32_step in crc32_bits.h) on `crc` and
// returns it. Each step is four instructions, with the bit that decides
// the XOR carried by the carry flag instead of a branch, which costs a 386
// about ten cycles when taken:
//   shrl $1, crc     multiplies by x; the x^32 coefficient drops into CF
//   sbbl mask, mask  mask - mask - CF: all ones where that bit was 1, else 0
//   andl P, mask     P or 0
//   xorl mask, crc   subtracts P where the coefficient was 1
// The same text assembles as 32-bit operations in x86-64 code and, with an
// operand-size prefix, in the MS-DOS build's 16-bit code.
template <int Steps>
std::uint32_t steps(std::uint32_t crc) {
  std::uint32_t mask;
  asm(".rept %c3\n\t"
      "shrl $1, %0\n\t"
      "sbbl %1, %1\n\t"
      "andl %2, %1\n\t"
      "xorl %1, %0\n\t"
      ".endr"
      : "+r"(crc), "=&r"(mask)
      : "r"(crc32_polynomial), "i"(Steps)
      : "cc");
  return crc;
}

// The four bytes at `data` as a little-endian word: the first byte in the
// low eight bits, which the first eight steps take.
std::uint32_t load_word(const unsigned char* data) {
  std::uint32_t word;
  // The compiler's own copy, even where no C library backs memcpy: four
  // bytes become one load.
  __builtin_memcpy(&word, data, sizeof word);
  return word;
}

}  // namespace

// Four bytes XORed into the register at once, then 32 steps, are the same
// as four bytes folded one after the other: the register is reflected, so
// byte k of the word lands in bits 8k to 8k+7, which no step reaches before
// the 8k steps of the bytes ahead of it have shifted it down to bit 0.
std::uint32_t crc32_carry(std::uint32_t crc, const unsigned char* data, std::size_t count) {
  for (; count >= 4; count -= 4, data += 4) crc = steps<32>(crc ^ load_word(data));
  for (; count > 0; --count, ++data) crc = steps<8>(crc ^ *data);
  return crc;
}
