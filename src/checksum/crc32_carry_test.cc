// SPDX-License-Identifier: MIT
// The carry kernel where the engine's table does not hold it (x86-64, whose
// every CPU runs faster ones): the MS-DOS build's path, held to the plain
// loop on this machine's faster turnaround.
#include "checksum/crc32_carry.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "checksum/crc32_bits.h"

namespace {

TEST(Crc32Carry, AgreesWithThePlainLoopAtEveryLengthAndAlignment) {
  std::mt19937 random{20261214};
  std::vector<unsigned char> bytes(1100);
  for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
  for (std::size_t offset = 0; offset < 8; ++offset) {
    const std::uint32_t start = static_cast<std::uint32_t>(random());
    for (std::size_t length = 0; length + offset <= bytes.size(); ++length)
      ASSERT_EQ(crc32_carry(start, bytes.data() + offset, length),
                crc32_fold_bytes(start, bytes.data() + offset, length))
          << "length " << length << " at offset " << offset;
  }
}

}  // namespace
