// SPDX-License-Identifier: MIT
// Fuzzes the CRC-32 engine: every kernel this CPU runs must give the plain
// loop's register for any bytes and any starting register, and folding the
// bytes as blocks cut anywhere must give the same register as folding them
// whole. The input is a 4-byte starting register, a 2-byte cut, a 2-byte
// length and the bytes; the message is that long, the bytes repeated with
// a count mixed in, so that short inputs also reach the kernels that only
// take blocks of thousands of bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "checksum/crc32.h"
#include "checksum/crc32_bits.h"
#include "checksum/crc32_kernels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  std::uint32_t start;
  std::memcpy(&start, data, 4);
  const std::size_t cut_wanted = data[4] | (data[5] << 8);
  const std::size_t length = data[6] | (data[7] << 8);
  std::vector<std::uint8_t> message(length);
  for (std::size_t i = 0; i < length; ++i)
    message[i] = static_cast<std::uint8_t>(data[8 + i % (size - 8)] ^ (i >> 8));
  data = message.data();
  size = length;

  const std::uint32_t expected = crc32_fold_bytes(start, data, size);
  for (std::size_t index = 0; index < crc32_kernel_count(); ++index) {
    const crc32_kernel kernel = crc32_kernel_at(index);
    if (crc32_kernel_available(kernel) && crc32_fold_with(kernel, start, data, size) != expected)
      std::abort();
  }

  const std::size_t cut = size == 0 ? 0 : cut_wanted % (size + 1);
  std::uint32_t crc = start;
  crc32_update(&crc, data, static_cast<std::uint16_t>(cut));
  crc32_update(&crc, data + cut, static_cast<std::uint16_t>(size - cut));
  if (crc != expected) std::abort();
  return 0;
}
