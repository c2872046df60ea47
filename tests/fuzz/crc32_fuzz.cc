// Fuzzes the CRC-32 engine: every path this CPU runs must give the plain
// loop's register for any bytes and any starting register, and folding the
// bytes as blocks cut anywhere must give the same register as folding them
// whole. The input is a 4-byte starting register, a 2-byte cut, and the
// bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "checksum/crc32.h"
#include "checksum/crc32_bits.h"
#include "checksum/crc32_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  std::uint32_t start;
  std::memcpy(&start, data, 4);
  const std::size_t cut_wanted = data[4] | (data[5] << 8);
  data += 6;
  size -= 6;
  if (size > 65535) size = 65535;

  const std::uint32_t expected = crc32_fold_bytes(start, data, size);
  for (crc32_path path : crc32_every_path)
    if (crc32_path_available(path) && crc32_fold_with(path, start, data, size) != expected)
      std::abort();

  const std::size_t cut = size == 0 ? 0 : cut_wanted % (size + 1);
  std::uint32_t crc = start;
  crc32_update(&crc, data, static_cast<std::uint16_t>(cut));
  crc32_update(&crc, data + cut, static_cast<std::uint16_t>(size - cut));
  if (crc != expected) std::abort();
  return 0;
}
