#include "checksum/crc32.h"

#include "checksum/crc32_bits.h"

std::uint32_t crc32_update(std::uint32_t* state, const unsigned char* data,
                           std::uint16_t length) {
  std::uint32_t crc = state ? *state : 0xFFFFFFFFu;
  if (length == 0) return crc;
  crc = crc32_fold_bytes(crc, data, length);
  if (state) *state = crc;
  return crc;
}

std::uint32_t crc32_update_byte(std::uint32_t* state, std::uint8_t byte) {
  *state = crc32_fold_byte(*state, byte);
  return *state;
}
