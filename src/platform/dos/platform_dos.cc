// SPDX-License-Identifier: MIT
// The listing's system services on MS-DOS, straight on INT 21h: handles
// for files (3Dh, 3Fh, 3Eh), handle 1 for the listing (40h) and 4Ch to end.
#include <cstring>

#include "dos_call.h"
#include "platform.h"

namespace {

constexpr std::uint16_t standard_output = 1;
constexpr std::uint16_t standard_error = 2;

// MS-DOS's code for a file that may not be opened so.
constexpr std::uint16_t access_denied = 5;

// Not a DOS error code: a write that wrote fewer bytes than asked, which
// is how MS-DOS says that the disk is full.
constexpr std::uint16_t write_fell_short = 0xFFFF;

// Writes `count` bytes to `handle`. Returns 0, the DOS error code, or
// write_fell_short.
std::uint16_t write_handle(std::uint16_t handle, const char* bytes, std::uint16_t count) {
  dos_registers registers{0x4000, handle, count, dos_offset(bytes)};
  if (dos_call(&registers)) return registers.ax;
  return registers.ax < count ? write_fell_short : 0;
}

// True when `handle` is a character device (bit 7 of the device
// information from IOCTL 4400h), not a file.
bool is_device_handle(std::uint16_t handle) {
  dos_registers registers{0x4400, handle, 0, 0};
  return !dos_call(&registers) && (registers.dx & 0x80) != 0;
}

// Appends the decimal digits of `value` at `text` and returns where they end.
char* append_decimal(char* text, std::uint16_t value) {
  char digits[5];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *text++ = digits[--count];
  return text;
}

}  // namespace

int stream_open(const char* path, std::size_t, stream_handle* stream) {
  dos_registers registers{0x3D00, 0, 0, dos_offset(path)};  // read only
  if (dos_call(&registers)) return registers.ax;
  // A name the search did not mark may still open a device (a path
  // through a device name): such a handle is closed unread.
  if (is_device_handle(registers.ax)) {
    stream_close(registers.ax);
    return access_denied;
  }
  *stream = registers.ax;
  return 0;
}

int stream_read(stream_handle stream, unsigned char* buffer, std::size_t size,
                const unsigned char** data, std::size_t* count) {
  dos_registers registers{0x3F00, static_cast<std::uint16_t>(stream),
                          static_cast<std::uint16_t>(size), dos_offset(buffer)};
  if (dos_call(&registers)) return registers.ax;
  *data = buffer;
  *count = registers.ax;
  return 0;
}

void stream_close(stream_handle stream) {
  dos_registers registers{0x3E00, static_cast<std::uint16_t>(stream), 0, 0};
  dos_call(&registers);
}

output_kind stdout_kind() { return {is_device_handle(standard_output), "\r\n"}; }

int stdout_write(const char* bytes, std::size_t count, std::size_t* taken) {
  *taken = count;
  return write_handle(standard_output, bytes, static_cast<std::uint16_t>(count));
}

bool error_write(const char* bytes, std::size_t count) {
  return write_handle(standard_error, bytes, static_cast<std::uint16_t>(count)) == 0;
}

void error_words(int code, char* text, std::size_t) {
  if (code == write_fell_short) {
    std::memcpy(text, "disk full", 10);
    return;
  }
  std::memcpy(text, "DOS error ", 10);
  *append_decimal(text + 10, static_cast<std::uint16_t>(code)) = '\0';
}

void process_exit(int status) {
  dos_registers registers{static_cast<std::uint16_t>(0x4C00 | (status & 0xFF)), 0, 0, 0};
  dos_call(&registers);
  __builtin_unreachable();
}
