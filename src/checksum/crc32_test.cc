// SPDX-License-Identifier: MIT
#include "checksum/crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "checksum/crc32_bits.h"
#include "crc32_check_values.h"
#include "patterned_bytes.h"

namespace {

std::uint32_t checksum_of(const std::string& message) {
  std::uint32_t crc = 0xFFFFFFFFu;
  crc32_update(&crc, reinterpret_cast<const unsigned char*>(message.data()),
               static_cast<std::uint16_t>(message.size()));
  return ~crc;
}

TEST(Crc32, KnownCheckValues) {
  for (const crc32_check_value& c : crc32_check_values) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.message);
    // The engine as the listing calls it, and the plain loop that every
    // faster kernel is held to.
    EXPECT_EQ(checksum_of(c.message), c.checksum) << c.message;
    EXPECT_EQ(~crc32_fold_bytes(0xFFFFFFFFu, bytes, std::strlen(c.message)), c.checksum)
        << c.message;
  }
  // Around the listing's block, where the fast kernels cut the data.
  EXPECT_EQ(checksum_of(patterned_bytes(20480)), 0xB30551BAu);
  EXPECT_EQ(checksum_of(patterned_bytes(20481)), 0x600CE1F4u);
}

TEST(Crc32, StartsFromTheStateOrAllOnesAndStoresTheResultUnlessNothingIsFolded) {
  const unsigned char abc[] = {'a', 'b', 'c'};
  constexpr std::uint32_t untouched = 0x12345678u;
  // One row a case, which the formatter would pack into columns.
  // clang-format off
  struct {
    bool with_state;
    std::uint32_t state;
    const unsigned char* data;
    std::uint16_t length;
    std::uint32_t returned;
  } const cases[] = {
      {false, 0, abc, 0, 0xFFFFFFFFu},
      {false, 0, nullptr, 0, 0xFFFFFFFFu},
      {true, untouched, abc, 0, untouched},
      {false, 0, abc, 3, ~0x352441C2u},
      {true, 0xFFFFFFFFu, abc, 3, ~0x352441C2u},
  };
  // clang-format on
  for (const auto& c : cases) {
    std::uint32_t state = c.state;
    EXPECT_EQ(crc32_update(c.with_state ? &state : nullptr, c.data, c.length), c.returned)
        << "length " << c.length << (c.with_state ? " with a state" : " without");
    // A state is written only when bytes were folded, and then holds the result.
    if (c.with_state) {
      EXPECT_EQ(state, c.length == 0 ? c.state : c.returned);
    }
  }
}

TEST(Crc32, AnySplitIntoBlocksGivesTheSameChecksum) {
  const std::string message = patterned_bytes(3 * 20480 + 123);
  const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
  const std::size_t splits[] = {1, 7, 4096, 20480, 65535};
  for (std::size_t block : splits) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t at = 0; at < message.size(); at += block) {
      const std::size_t count = std::min(block, message.size() - at);
      crc32_update(&crc, bytes + at, static_cast<std::uint16_t>(count));
      crc32_update(&crc, bytes + at, 0);  // empty blocks change nothing
    }
    EXPECT_EQ(~crc, 0xDDD5AD97u) << "blocks of " << block;
  }
}

TEST(Crc32, ByteByByteAgreesWithBlocks) {
  const std::string message = "123456789";
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char c : message) {
    const std::uint32_t returned = crc32_update_byte(&crc, static_cast<std::uint8_t>(c));
    EXPECT_EQ(returned, crc);
  }
  EXPECT_EQ(~crc, 0xCBF43926u);
}

}  // namespace
