// SPDX-License-Identifier: MIT
// Folds one block again and again, through the engine or through zlib: the
// program that bench/trace_model.py runs under qemu to cost a whole call,
// set-up and join included, on the models of CPUs we do not have.
//
//   trace_driver engine|zlib LENGTH CALLS
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "checksum/crc32.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: trace_driver engine|zlib LENGTH CALLS\n");
    return 2;
  }
  const bool engine = std::strcmp(argv[1], "engine") == 0;
  const std::size_t length = std::strtoul(argv[2], nullptr, 10);
  const long calls = std::strtol(argv[3], nullptr, 10);
  std::vector<unsigned char> block(length);
  std::uint32_t seed = 12345;
  for (unsigned char& byte : block) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<unsigned char>(seed >> 16);
  }
  std::uint32_t crc = 0xFFFFFFFFu;
  for (long call = 0; call < calls; ++call) {
    if (engine)
      crc32_update(&crc, block.data(), static_cast<std::uint16_t>(length));
    else
      crc = static_cast<std::uint32_t>(crc32(crc, block.data(), static_cast<uInt>(length)));
  }
  std::printf("%08x\n", static_cast<unsigned>(crc));
  return 0;
}
