// SPDX-License-Identifier: MIT
#include "output.h"

#include <cstdint>
#include <cstring>

#include "messages.h"
#include "platform.h"

namespace {

// Sized by the platform: the MS-DOS build's one segment is small.
char buffer[output_buffer_size];
std::size_t used = 0;
// The buffer's first bytes that end a line and are not being written: what
// an interrupt writes before the process ends, so that it keeps every line
// formatted.
volatile int kept = 0;
// Keeps the compiler from moving the buffer's stores past a change of
// `kept`: the interrupt runs on this thread (or with it stopped), so the
// order the compiler writes in is all that counts.
inline void settle() { asm volatile("" ::: "memory"); }

int error = 0;  // of the first write that failed; then nothing more is written
void (*before_terminal_write)() = nullptr;  // output_on_terminal's
bool kind_known = false;
output_kind kind;

// Asks the system what standard output is, once a run.
void know_kind() {
  if (kind_known) return;
  kind = stdout_kind();
  kind_known = true;
}

// Where no one watches each line come, what is gathered is still written
// about this often, so that an interrupted run keeps what it listed and a
// lost output is noticed soon, not after the next large file.
// The clock is read once a block of a read (output_keep_up), not again at
// each line or write: a line is timed by the block read just before it.
constexpr std::uint32_t write_every = 1000;  // milliseconds
std::uint32_t now = 0;                       // the clock at the latest block
std::uint32_t last_write = 0;                // and at the latest write

// Writes out the buffer's first `count` bytes, but for what the system
// keeps back to take with the next write (the start of a character, on a
// console).
void drain(std::size_t count) {
  // Whatever else is drawn on the terminal goes before the listing's own
  // lines reach it.
  if (kind.interactive && count > 0 && before_terminal_write) before_terminal_write();
  // From here on these bytes are this write's, not the interrupt's.
  kept = 0;
  settle();
  std::size_t taken = 0;
  if (error == 0 && count > 0) error = stdout_write(buffer, count, &taken);
  if (error != 0) taken = used;
  std::memmove(buffer, buffer + taken, used - taken);
  used -= taken;
  last_write = now;
}

void append(const char* bytes, std::size_t count) {
  while (count > 0) {
    // A full buffer writes its whole lines, and only a line longer than
    // the buffer is written in pieces.
    if (used == sizeof buffer) drain(kept > 0 ? static_cast<std::size_t>(kept) : used);
    const std::size_t room = sizeof buffer - used;
    const std::size_t taken = count < room ? count : room;
    std::memcpy(buffer + used, bytes, taken);
    used += taken;
    bytes += taken;
    count -= taken;
  }
}

// Marks all that is gathered as whole lines, once they are in place.
void keep_lines() {
  settle();
  if (error == 0) kept = static_cast<int>(used);
}

// True once a second has gone by since the last write.
bool write_due() { return static_cast<std::uint32_t>(now - last_write) >= write_every; }

}  // namespace

bool output_write(const char* bytes, std::size_t count) {
  know_kind();
  const std::size_t line_end_length = std::strlen(kind.line_end);
  bool ends_line = false;
  while (count > 0) {
    const char* newline = static_cast<const char*>(std::memchr(bytes, '\n', count));
    const std::size_t run = newline ? static_cast<std::size_t>(newline - bytes) : count;
    append(bytes, run);
    ends_line = newline != nullptr;
    if (ends_line) {
      append(kind.line_end, line_end_length);
      keep_lines();
    }
    bytes += run + (ends_line ? 1 : 0);
    count -= run + (ends_line ? 1 : 0);
  }
  if (ends_line && (kind.interactive || write_due())) drain(used);
  return error == 0;
}

bool output_keep_up() {
  now = clock_milliseconds();
  if (kept > 0 && write_due()) drain(static_cast<std::size_t>(kept));
  return error == 0;
}

bool output_flush() {
  drain(used);
  return error == 0;
}

void output_report_failure(const char* what) {
  say_begin();
  say(what);
  say(": ");
  say_reason(error);
  say_end();
}

void output_reset() {
  used = 0;
  kept = 0;
  error = 0;
  kind_known = false;
  before_terminal_write = nullptr;
  now = last_write = clock_milliseconds();
  on_interrupt(interrupt_text::kept, buffer, &kept);
}

void output_on_terminal(void (*erase)()) { before_terminal_write = erase; }
