// SPDX-License-Identifier: MIT
// CRCTEST.COM: the CRC-32 engine as the MS-DOS build compiles it, checked
// inside DOS against the values that the host's tests hold it to. Prints
// one line per check, then END, and exits with the number that failed.
#include <cstdint>
#include <cstring>

#include "checksum/crc32.h"
#include "crc32_check_values.h"
#include "output.h"
#include "platform.h"
#include "start_dos.h"

namespace {

constexpr std::uint16_t message_length = 40000;
unsigned char message[message_length];

int failures = 0;

void print(const char* text) { output_write(text, std::strlen(text)); }

// Prints the check's line, `name` and then `detail`, and counts a failure.
void check(const char* name, bool passed, const char* detail = "") {
  print(passed ? "PASS " : "FAIL ");
  print(name);
  print(detail);
  print("\n");
  if (!passed) ++failures;
}

std::uint32_t checksum_of(const char* text) {
  return ~crc32_update(nullptr, reinterpret_cast<const unsigned char*>(text),
                       static_cast<std::uint16_t>(std::strlen(text)));
}

// Folds the message in blocks of `block` bytes and returns its checksum.
std::uint32_t checksum_in_blocks(std::uint16_t block) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint16_t done = 0; done < message_length;) {
    const std::uint16_t left = message_length - done;
    const std::uint16_t count = left < block ? left : block;
    crc32_update(&crc, message + done, count);
    done += count;
  }
  return ~crc;
}

// True when every length from 0 to 67 bytes, at every start from 0 to 3,
// folds as the bytes do one at a time: the engine takes words, and the
// bytes before and after them, at any alignment.
bool every_short_length_and_start_agrees() {
  for (std::uint16_t start = 0; start < 4; ++start)
    for (std::uint16_t length = 0; length < 68; ++length) {
      std::uint32_t by_bytes = 0xFFFFFFFFu;
      for (std::uint16_t i = 0; i < length; ++i) crc32_update_byte(&by_bytes, message[start + i]);
      if (crc32_update(nullptr, message + start, length) != by_bytes) return false;
    }
  return true;
}

}  // namespace

int dos_program(int, const char* const*) {
  for (const crc32_check_value& c : crc32_check_values)
    check("the check value of: ", checksum_of(c.message) == c.checksum, c.message);

  std::uint32_t untouched = 0x12345678u;
  check("no bytes return the register and leave it",
        crc32_update(&untouched, message, 0) == 0x12345678u && untouched == 0x12345678u);

  for (std::uint16_t i = 0; i < message_length; ++i)
    message[i] = static_cast<unsigned char>(i * 7u + i / 251u);
  check("40,000 bytes at once", checksum_in_blocks(message_length) == 0x591220CFu);
  check("40,000 bytes in 20,480-byte blocks", checksum_in_blocks(20480) == 0x591220CFu);
  check("40,000 bytes in 7-byte blocks", checksum_in_blocks(7) == 0x591220CFu);

  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint16_t i = 0; i < message_length; ++i) crc32_update_byte(&crc, message[i]);
  check("40,000 bytes one at a time", ~crc == 0x591220CFu);
  check("every length to 67 at every start agrees", every_short_length_and_start_agrees());

  // The last line, which tells the run script that no check is missing.
  output_write("END\n", 4);
  output_flush();
  return failures;
}
