#include "checksum/crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "patterned_bytes.h"

namespace {

std::uint32_t checksum_of(const std::string& message) {
  std::uint32_t crc = 0xFFFFFFFFu;
  crc32_update(&crc, reinterpret_cast<const unsigned char*>(message.data()),
               static_cast<std::uint16_t>(message.size()));
  return ~crc;
}

TEST(Crc32, KnownCheckValues) {
  struct {
    std::string message;
    std::uint32_t checksum;
  } const cases[] = {
      {"", 0x00000000u},
      {"a", 0xE8B7BE43u},
      {"abc", 0x352441C2u},
      {"123456789", 0xCBF43926u},  // the catalogue's check value for CRC-32/ISO-HDLC
      {patterned_bytes(20480), 0xB30551BAu},
      {patterned_bytes(20481), 0x600CE1F4u},
  };
  for (const auto& c : cases)
    EXPECT_EQ(checksum_of(c.message), c.checksum) << "length " << c.message.size();
}

TEST(Crc32, ZeroLengthReturnsTheStartingValueAndWritesNothing) {
  const unsigned char byte = 'x';
  EXPECT_EQ(crc32_update(nullptr, &byte, 0), 0xFFFFFFFFu);
  EXPECT_EQ(crc32_update(nullptr, nullptr, 0), 0xFFFFFFFFu);

  std::uint32_t crc = 0x12345678u;
  EXPECT_EQ(crc32_update(&crc, &byte, 0), 0x12345678u);
  EXPECT_EQ(crc, 0x12345678u);
}

TEST(Crc32, NullStateStartsFromAllOnesAndStillReturnsTheResult) {
  const unsigned char abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(~crc32_update(nullptr, abc, 3), 0x352441C2u);
}

TEST(Crc32, StoresTheResultThroughState) {
  const unsigned char abc[] = {'a', 'b', 'c'};
  std::uint32_t crc = 0xFFFFFFFFu;
  const std::uint32_t returned = crc32_update(&crc, abc, 3);
  EXPECT_EQ(crc, returned);
  EXPECT_EQ(~crc, 0x352441C2u);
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
