// SPDX-License-Identifier: MIT
// Messages and their CRC-32 checksums, as zlib and the catalogue of CRC
// parameters give them: the same table for the host's tests and for the
// tests that run inside MS-DOS, so it holds plain C strings.
#pragma once

#include <cstdint>

struct crc32_check_value {
  const char* message;
  std::uint32_t checksum;
};

inline constexpr crc32_check_value crc32_check_values[] = {
    {"", 0x00000000u},
    {"a", 0xE8B7BE43u},
    {"abc", 0x352441C2u},
    {"123456789", 0xCBF43926u},  // the catalogue's check value for CRC-32/ISO-HDLC
    {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
};
