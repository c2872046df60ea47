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

// Standard output is gathered here, with each newline made CR LF, and
// written when full, at the end, and after each line when it is a device
// such as the screen, where someone watches the listing grow.
char output_buffer[512];
std::uint16_t output_used = 0;
std::uint16_t output_error = 0;  // of the first write that failed; then nothing more is written
int output_is_device = -1;       // not yet known

// Writes `count` bytes to `handle`. Returns 0, the DOS error code, or
// write_fell_short.
std::uint16_t write_handle(std::uint16_t handle, const char* bytes, std::uint16_t count) {
  dos_registers registers{0x4000, handle, count, dos_offset(bytes)};
  if (dos_call(&registers)) return registers.ax;
  return registers.ax < count ? write_fell_short : 0;
}

void drain_output_buffer() {
  if (output_error == 0 && output_used > 0)
    output_error = write_handle(standard_output, output_buffer, output_used);
  output_used = 0;
}

// True when `handle` is a character device (bit 7 of the device
// information from IOCTL 4400h), not a file.
bool is_device_handle(std::uint16_t handle) {
  dos_registers registers{0x4400, handle, 0, 0};
  return !dos_call(&registers) && (registers.dx & 0x80) != 0;
}

void put_output_byte(char byte) {
  if (output_used == sizeof output_buffer) drain_output_buffer();
  output_buffer[output_used++] = byte;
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

bool output_write(const char* bytes, std::size_t count) {
  if (output_is_device < 0) output_is_device = is_device_handle(standard_output);
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] == '\n') put_output_byte('\r');
    put_output_byte(bytes[i]);
  }
  if (output_is_device && count > 0 && bytes[count - 1] == '\n') drain_output_buffer();
  return output_error == 0;
}

bool output_flush() {
  drain_output_buffer();
  return output_error == 0;
}

void output_report_failure() {
  char line[64] = "zeplorn: can't write the listing: ";
  char* end = line + std::strlen(line);
  if (output_error == write_fell_short) {
    std::memcpy(end, "disk full", 9);
    end += 9;
  } else {
    std::memcpy(end, "DOS error ", 10);
    end = append_decimal(end + 10, output_error);
  }
  *end++ = '\r';
  *end++ = '\n';
  // Nothing more can be done should standard error fail as well.
  write_handle(standard_error, line, static_cast<std::uint16_t>(end - line));
}

void process_exit(int status) {
  dos_registers registers{static_cast<std::uint16_t>(0x4C00 | (status & 0xFF)), 0, 0, 0};
  dos_call(&registers);
  __builtin_unreachable();
}
