// SPDX-License-Identifier: MIT
#include "patterned_bytes.h"

// Builds repeatable test bytes from their index alone.
std::string patterned_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  // Index 37 gives 262, which the mask wraps to 6.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return bytes;
}
