// SPDX-License-Identifier: MIT
#include "check/listing_reader.h"

#include <cstring>

#include "check/hash.h"
#include "platform.h"

namespace {

enum class encoding { unknown, utf8, utf16le, utf16be };

struct reader {
  encoding form;
  unsigned char buffer[input_buffer_size];
  const unsigned char* next;  // the bytes read and not yet taken
  std::size_t left;
  bool at_end;  // a read found the end: nothing is left after `left`
  int error;
  std::uint32_t number;
  std::uint32_t sum;             // FNV-1a of the lines given, listing_sum
  std::uint16_t high_surrogate;  // of a UTF-16 pair, waiting for its other half
  // The longest line and its newline, and a CR before it where the
  // listing was saved with CR LF.
  char line[longest_listing_line + 1];
  std::size_t length;
  bool overflow;
};
reader in;

// Reads until at least `count` bytes are read and not yet taken, or the
// listing ends, keeping those not taken at the buffer's start. Returns
// false where a read failed (`in.error`).
bool read_at_least(std::size_t count) {
  if (in.left >= count || in.at_end) return true;
  std::memmove(in.buffer, in.next, in.left);
  in.next = in.buffer;
  while (in.left < count && !in.at_end) {
    std::size_t got = 0;
    in.error = input_read(in.buffer + in.left, sizeof in.buffer - in.left, &got);
    if (in.error != 0) return false;
    // A pipe gives what it has: only a read of nothing is the end.
    in.at_end = got == 0;
    in.left += got;
  }
  return true;
}

// Reads on where no byte read is left. Returns false at the end or where a
// read failed (`in.error`).
bool read_on() { return read_at_least(1) && in.left > 0; }

// Takes the next byte read. Returns false at the end or where a read
// failed.
bool take_byte(unsigned char* byte) {
  if (!read_on()) return false;
  --in.left;
  *byte = *in.next++;
  return true;
}

// Adds `count` bytes to the line, as many as it has room for.
void add_bytes(const unsigned char* bytes, std::size_t count) {
  const std::size_t room = sizeof in.line - in.length;
  in.overflow = in.overflow || count > room;
  if (count > room) count = room;
  std::memcpy(in.line + in.length, bytes, count);
  in.length += count;
}

void add(unsigned char byte) { add_bytes(&byte, 1); }

// Takes the rest of a UTF-8 line into the line, its newline too. Returns
// the newline, or -1 at the end, where a read failed, or once the line is
// longer than a listing's, which is not read on: an endless one (a device
// that never ends, a pipe that is never closed) is refused as soon.
int take_utf8_line() {
  while (!in.overflow && read_on()) {
    const auto* newline = static_cast<const unsigned char*>(std::memchr(in.next, '\n', in.left));
    const std::size_t count = newline ? static_cast<std::size_t>(newline - in.next) + 1 : in.left;
    add_bytes(in.next, count);
    in.next += count;
    in.left -= count;
    if (newline) return '\n';
  }
  return -1;
}

// Adds the code point `point` as UTF-8.
void add_point(std::uint32_t point) {
  if (point < 0x80) return add(static_cast<unsigned char>(point));
  if (point < 0x800) {
    add(static_cast<unsigned char>(0xC0 | point >> 6));
  } else {
    if (point < 0x10000) {
      add(static_cast<unsigned char>(0xE0 | point >> 12));
    } else {
      add(static_cast<unsigned char>(0xF0 | point >> 18));
      add(static_cast<unsigned char>(0x80 | (point >> 12 & 0x3F)));
    }
    add(static_cast<unsigned char>(0x80 | (point >> 6 & 0x3F)));
  }
  add(static_cast<unsigned char>(0x80 | (point & 0x3F)));
}

// Takes the next UTF-16 unit. Returns false at the end (a lone byte there
// is lost with it) or where a read failed.
bool take_unit(std::uint16_t* unit) {
  unsigned char first, second;
  if (!take_byte(&first) || !take_byte(&second)) return false;
  *unit = in.form == encoding::utf16le ? static_cast<std::uint16_t>(second << 8 | first)
                                       : static_cast<std::uint16_t>(first << 8 | second);
  return true;
}

// Takes the next UTF-16 character into the line as UTF-8. Returns it where
// it is ASCII (0x80 otherwise), or -1 at the end or where a read failed.
int take_utf16_character() {
  std::uint16_t unit;
  while (take_unit(&unit)) {
    const bool high = unit >= 0xD800 && unit < 0xDC00, low = unit >= 0xDC00 && unit < 0xE000;
    const std::uint32_t waiting = in.high_surrogate;
    in.high_surrogate = 0;
    if (waiting != 0 && low) {
      add_point(0x10000 + ((waiting - 0xD800u) << 10) + (unit - 0xDC00u));
      return 0x80;
    }
    // A half of a pair without the other shows as the replacement
    // character.
    if (waiting != 0) add_point(0xFFFD);
    if (high) {
      in.high_surrogate = unit;
      continue;
    }
    add_point(low ? 0xFFFD : unit);
    return unit < 0x80 ? unit : 0x80;
  }
  return -1;
}

// Learns the listing's encoding from its byte order mark, and takes the
// mark: its first bytes are looked at before any is taken, however few a
// read gives.
void take_mark() {
  in.form = encoding::utf8;
  if (!read_at_least(3)) return;
  const unsigned char* first = in.next;
  std::size_t mark = 0;
  if (in.left >= 2 && first[0] == 0xFF && first[1] == 0xFE) {
    in.form = encoding::utf16le;
    mark = 2;
  } else if (in.left >= 2 && first[0] == 0xFE && first[1] == 0xFF) {
    in.form = encoding::utf16be;
    mark = 2;
  } else if (in.left >= 3 && first[0] == 0xEF && first[1] == 0xBB && first[2] == 0xBF) {
    mark = 3;
  }
  in.next += mark;
  in.left -= mark;
}

// Starts reading from the listing's first byte.
void start() {
  in.left = 0;
  in.at_end = false;
  in.error = 0;
  in.number = 0;
  in.sum = fnv_basis<std::uint32_t>;
  in.high_surrogate = 0;
  in.form = encoding::unknown;
  in.next = in.buffer;
}

}  // namespace

int listing_open(const char* path) {
  start();
  return input_open(path);
}

bool listing_rewind() {
  start();
  return input_rewind();
}

next_line listing_next(const char** line, std::size_t* length) {
  if (in.form == encoding::unknown) take_mark();
  in.length = 0;
  in.overflow = false;
  int last = in.form == encoding::utf8 ? take_utf8_line() : 0;
  while (last >= 0 && last != '\n' && !in.overflow) last = take_utf16_character();
  if (in.error != 0) return next_line::failed;
  if (last < 0 && in.length == 0) return next_line::end;
  ++in.number;
  if (last == '\n') --in.length;
  if (in.length > 0 && in.line[in.length - 1] == '\r') --in.length;
  *line = in.line;
  *length = in.length;
  // The line's end counts too: without it, lines split elsewhere would
  // sum alike.
  in.sum = fnv_byte(fnv_bytes(in.sum, in.line, in.length), '\n');
  return in.overflow || in.length >= longest_listing_line ? next_line::too_long : next_line::line;
}

void listing_current(const char** line, std::size_t* length) {
  *line = in.line;
  *length = in.length;
}

std::uint32_t listing_line_number() { return in.number; }

std::uint32_t listing_sum() { return in.sum; }

int listing_error() { return in.error; }

void listing_close() { input_close(); }
