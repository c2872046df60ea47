// SPDX-License-Identifier: MIT
#include "output.h"

#include <cstring>

#include "platform.h"
#include "progress.h"

namespace {

// Sized by the platform: the MS-DOS build's one segment is small.
char buffer[output_buffer_size];
std::size_t used = 0;
int error = 0;  // of the first write that failed; then nothing more is written
bool kind_known = false;
output_kind kind;

// Writes out the buffer, but for what the system keeps back to take with
// the next write (the start of a character, on a console).
void drain() {
  // The progress line goes before the listing's own lines reach the
  // terminal it is drawn on.
  if (kind.interactive && used > 0) progress_erase();
  std::size_t taken = 0;
  if (error == 0 && used > 0) error = stdout_write(buffer, used, &taken);
  if (error != 0) taken = used;
  std::memmove(buffer, buffer + taken, used - taken);
  used -= taken;
}

void append(const char* bytes, std::size_t count) {
  while (count > 0) {
    if (used == sizeof buffer) drain();
    const std::size_t room = sizeof buffer - used;
    const std::size_t taken = count < room ? count : room;
    std::memcpy(buffer + used, bytes, taken);
    used += taken;
    bytes += taken;
    count -= taken;
  }
}

}  // namespace

bool output_write(const char* bytes, std::size_t count) {
  if (!kind_known) {
    kind = stdout_kind();
    kind_known = true;
  }
  const std::size_t line_end_length = std::strlen(kind.line_end);
  bool ends_line = false;
  while (count > 0) {
    const char* newline = static_cast<const char*>(std::memchr(bytes, '\n', count));
    const std::size_t run = newline ? static_cast<std::size_t>(newline - bytes) : count;
    append(bytes, run);
    ends_line = newline != nullptr;
    if (ends_line) append(kind.line_end, line_end_length);
    bytes += run + (ends_line ? 1 : 0);
    count -= run + (ends_line ? 1 : 0);
  }
  if (kind.interactive && ends_line) drain();
  return error == 0;
}

bool output_flush() {
  drain();
  return error == 0;
}

void output_report_failure() {
  static const char prefix[] = "zeplorn: can't write the listing: ";
  char words[256];
  error_words(error, words, sizeof words);
  // Nothing more can be done should standard error fail as well.
  const char* line_end = stdout_kind().line_end;
  (void)(error_write(prefix, sizeof prefix - 1) && error_write(words, std::strlen(words)) &&
         error_write(line_end, std::strlen(line_end)));
}

void output_reset() {
  used = 0;
  error = 0;
  kind_known = false;
}
