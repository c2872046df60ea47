// SPDX-License-Identifier: MIT
// The listing's system services on MS-DOS, straight on INT 21h: handles
// for files (3Dh, 3Fh, 3Eh), handle 1 for the listing (40h) and 4Ch to end;
// for the progress line, the BIOS's clock and width and a Ctrl-C handler
// (INT 23h).
#include <cstring>

#include "decimal.h"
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

// Reads the double word at `offset` in the BIOS's data area (segment
// 40h), in one instruction, so that the timer cannot change it halfway.
std::uint32_t bios_double_word(std::uint16_t offset) {
  std::uint32_t value;
  asm volatile("movw %w1, %%es\n\tmovl %%es:(%2), %0\n\tpushw %%ds\n\tpopw %%es"
               : "=r"(value)
               : "r"(std::uint16_t{0x40}), "b"(offset));
  return value;
}

constexpr std::uint16_t bios_columns = 0x4A;  // word: the text mode's columns
constexpr std::uint16_t bios_ticks = 0x6C;    // double word: timer ticks since midnight

}  // namespace

// What the Ctrl-C handler writes, by interrupt_text (the progress line's
// erasing text to handle 2, then the whole lines gathered and the check's
// summary so far to handle 1),
// and the handler it takes over from. Named for the handler's code below.
extern "C" {
const char* break_texts[3];
volatile int* break_lengths[3];
std::uint16_t break_previous[2];  // offset, segment
void on_break();
}

// DOS calls INT 23h on Ctrl-C, with any segment in DS: the handler reads
// its data through CS, the program's one segment. It writes each text
// whose length is set (function 40h is allowed here) and zeroes that
// length, then goes on to the handler before it, which ends the program
// as it always did. Plain 16-bit code, so that the far jump takes a 16-bit
// offset and a segment; each length is below 64 KiB.
asm(R"(
    .pushsection .text
    .code16
on_break:
    pushw %ax
    pushw %bx
    pushw %cx
    pushw %dx
    pushw %si
    pushw %ds
    pushw %cs
    popw %ds
    movw $2, %bx
    movw break_lengths, %si
    movw break_texts, %dx
    call 2f
    movw $1, %bx
    movw break_lengths+4, %si
    movw break_texts+4, %dx
    call 2f
    movw $1, %bx
    movw break_lengths+8, %si
    movw break_texts+8, %dx
    call 2f
    popw %ds
    popw %si
    popw %dx
    popw %cx
    popw %bx
    popw %ax
    ljmp *%cs:break_previous
2:  testw %si, %si          # no text given
    jz 3f
    xorw %cx, %cx
    xchgw (%si), %cx
    jcxz 3f
    movb $0x40, %ah
    int $0x21
3:  ret
    .code16gcc
    .popsection
)");

namespace {

// The path the latest stream was opened by, and the check's listing's in
// its canonical form (function 60h): MS-DOS tells a file by its name alone,
// and has no way to tell the file standard output writes.
const char* stream_path = "";
char input_name[128];
std::uint16_t input_handle = 0;
std::uint16_t input_start[2];  // where the listing began: low and high words

// The canonical form of `path`, in `name` (128 bytes). Returns false
// where MS-DOS gives none.
bool true_name(const char* path, char* name) {
  bool carry;
  std::uint16_t ax = 0x6000;
  asm volatile("int $0x21"
               : "=@ccc"(carry), "+a"(ax)
               : "S"(dos_offset(path)), "D"(dos_offset(name))
               : "memory");
  return !carry;
}

}  // namespace

bool stream_is_own(stream_handle) {
  char name[128];
  if (input_name[0] == '\0' || !true_name(stream_path, name)) return false;
  const char* other = input_name;
  for (const char* c = name; *c == *other; ++c, ++other)
    if (*c == '\0') return true;
  return false;
}

int input_open(const char* path) {
  input_name[0] = '\0';
  input_handle = 0;  // standard input
  if (path[0] != '-' || path[1] != '\0') {
    dos_registers registers{0x3D00, 0, 0, dos_offset(path)};  // read only
    if (dos_call(&registers)) {
      const std::uint16_t error = registers.ax;
      registers = {0x4300, 0, 0, dos_offset(path)};  // its attributes
      return !dos_call(&registers) && (registers.cx & 0x10) != 0 ? input_folder : error;
    }
    input_handle = registers.ax;
    // A device (NUL, AUX, COM1) opens as a file would, and has no name
    // that tells it before.
    if (is_device_handle(input_handle)) {
      registers = {0x3E00, input_handle, 0, 0};  // close
      dos_call(&registers);
      input_handle = 0;
      return input_device;
    }
    if (!true_name(path, input_name)) input_name[0] = '\0';
  }
  dos_registers registers{0x4201, input_handle, 0, 0};  // where it is now
  dos_call(&registers);
  input_start[0] = registers.ax;
  input_start[1] = registers.dx;
  return 0;
}

bool input_written(std::uint16_t* date, std::uint16_t* time) {
  dos_registers registers{0x5700, input_handle, 0, 0};  // its date and time
  if (dos_call(&registers)) return false;
  *time = registers.cx;
  *date = registers.dx;
  return true;
}

int input_read(unsigned char* buffer, std::size_t size, std::size_t* count) {
  dos_registers registers{0x3F00, input_handle, static_cast<std::uint16_t>(size),
                          dos_offset(buffer)};
  if (dos_call(&registers)) return registers.ax;
  *count = registers.ax;
  return 0;
}

bool input_rewind() {
  dos_registers registers{0x4200, input_handle, input_start[1], input_start[0]};
  return !is_device_handle(input_handle) && !dos_call(&registers);
}

void input_close() {
  if (input_handle != 0) stream_close(input_handle);
  input_name[0] = '\0';
}

int stream_open(const find_record&, const char* path, std::size_t, stream_handle* stream) {
  stream_path = path;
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

// The size is in the search's record, not the handle: asking DOS again
// would cost a call a file.
std::uint64_t stream_size(stream_handle) { return unknown_size; }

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
  text[10 + format_decimal(text + 10, static_cast<std::uint16_t>(code))] = '\0';
}

void process_exit(int status) {
  dos_registers registers{static_cast<std::uint16_t>(0x4C00 | (status & 0xFF)), 0, 0, 0};
  dos_call(&registers);
  __builtin_unreachable();
}

terminal_view progress_terminal() {
  // Handle 2 a device, and the console's output (bits 7 and 1 of its
  // device information). DOS has no pipes (| goes through a file) and no
  // background jobs. The width is the BIOS's now, as a mode change may
  // have changed it.
  dos_registers registers{0x4400, standard_error, 0, 0};
  const bool console = !dos_call(&registers) && (registers.dx & 0x82) == 0x82;
  const std::uint16_t columns = static_cast<std::uint16_t>(bios_double_word(bios_columns));
  return {console, true, columns != 0 ? columns : 80u};
}

// The BIOS's ticks come 18.2 a second, 54.9 ms apart: 55 is near enough
// for a line redrawn four times a second. At midnight they start again,
// and the line is drawn once out of turn.
std::uint32_t clock_milliseconds() { return bios_double_word(bios_ticks) * 55u; }

void on_interrupt(interrupt_text which, const char* text, volatile int* length) {
  break_texts[static_cast<int>(which)] = text;
  break_lengths[static_cast<int>(which)] = length;
  if (break_previous[1] != 0) return;
  // The vector before, from 35h (ES:BX), then ours with 25h (DS:DX). DOS
  // puts the one it had back when the program ends.
  std::uint16_t segment, offset;
  asm volatile("int $0x21\n\tmovw %%es, %0\n\tpushw %%ds\n\tpopw %%es"
               : "=r"(segment), "=b"(offset)
               : "a"(std::uint16_t{0x3523})
               : "memory");
  break_previous[0] = offset;
  break_previous[1] = segment;
  dos_registers registers{0x2523, 0, 0, dos_offset(reinterpret_cast<const void*>(on_break))};
  dos_call(&registers);
}
