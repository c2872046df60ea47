// SPDX-License-Identifier: MIT
#include "progress.h"

#include <cstring>

#include "checksum/crc32.h"
#include "line_format.h"
#include "platform.h"
#include "printable.h"

namespace {

constexpr std::uint32_t first_draw_after = 1000;  // milliseconds into the listing
constexpr std::uint32_t redraw_every = 250;       // milliseconds, at the most often
constexpr std::size_t widest = 160;               // columns a line takes at most

struct progress_state {
  bool on;               // a line may be drawn in this run
  bool stdout_terminal;  // the listing's own lines go to the terminal too
  std::uint32_t start, next_draw;
  const char* name;  // of the file being read
  std::uint64_t size, file_bytes, total_bytes;
  std::uint32_t listed;
  std::uint32_t drawn_crc;  // of the text on the terminal, 0 when there is none
};
progress_state state;

// What takes the line away: a carriage return, blanks over it and another.
// The interrupt handler may write it at any time, so its length is set
// only once the text is whole.
char erase_text[widest + 2];
volatile int erase_length = 0;

// Appends pieces of a line left to right. All its arithmetic is in 32
// bits: the MS-DOS build has no 64-bit division.
struct line_builder {
  char* next;

  void text(const char* s) {
    const std::size_t length = std::strlen(s);
    std::memcpy(next, s, length);
    next += length;
  }

  void decimal(std::uint32_t value) { next += format_decimal(next, value); }

  // Bytes in short units: 999 B, 1.5 KiB, 12.0 MiB, 345 GiB.
  void size(std::uint64_t bytes) {
    static const char* const units[] = {" B", " KiB", " MiB", " GiB", " TiB", " PiB"};
    constexpr unsigned last_unit = sizeof units / sizeof units[0] - 1;
    unsigned unit = 0;  // of `below`, the amount one unit under the one shown
    while ((bytes >> 32) != 0) bytes >>= 10, ++unit;
    std::uint32_t below = static_cast<std::uint32_t>(bytes);
    if (unit == 0 && below < 1000) {
      decimal(below);
      text(units[0]);
      return;
    }
    while ((below >> 10) >= 1000 && unit + 1 < last_unit) below >>= 10, ++unit;
    // Tenths of the unit shown, rounded.
    const std::uint32_t tenths = (below >> 10) * 10 + (((below & 1023u) * 10 + 512) >> 10);
    decimal(tenths / 10);
    if (tenths < 100) {
      *next++ = '.';
      *next++ = static_cast<char>('0' + tenths % 10);
    }
    text(units[unit + 1]);
  }
};

// How much of the file is read, in percent of its size at the open, or -1
// when that size is unknown, none, or already passed.
int percent_read() {
  if (state.size == unknown_size || state.size == 0 || state.file_bytes > state.size) return -1;
  // Both shifted down alike until 32-bit arithmetic holds them.
  std::uint64_t read = state.file_bytes, size = state.size;
  while (size > 0xFFFFFFu) read >>= 1, size >>= 1;
  return static_cast<int>(static_cast<std::uint32_t>(read) * 100u /
                          static_cast<std::uint32_t>(size));
}

// Bytes a second since the listing began, `elapsed` milliseconds ago.
std::uint64_t rate(std::uint32_t elapsed) {
  std::uint64_t total = state.total_bytes;
  unsigned shift = 0;
  while (total > 0xFFFFFFFFu / 1000u) total >>= 1, ++shift;
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(total) * 1000u / elapsed) << shift;
}

// A line composed: its bytes and the columns they fill.
struct composed_line {
  std::size_t length, columns;
};

// Composes the line for `columns` columns into `line` (room for `room`
// bytes): the files listed so far where the listing goes elsewhere, the
// file's name as names print, cut between characters to what is left,
// then how far it is and how fast. Where even the figures do not fit,
// they are cut and the name left out.
composed_line compose(char* line, std::size_t room, std::size_t columns, std::uint32_t now) {
  line_builder out{line};
  if (!state.stdout_terminal) {
    out.decimal(state.listed);
    out.text(" listed  ");
  }
  const std::size_t head = static_cast<std::size_t>(out.next - line);
  char figures[64];
  line_builder tail{figures};
  if (const int percent = percent_read(); percent >= 0) {
    tail.text("  ");
    tail.decimal(static_cast<std::uint32_t>(percent));
    tail.text("%");
  }
  tail.text("  ");
  tail.size(state.file_bytes);
  tail.text("  ");
  tail.size(rate(now - state.start));
  tail.text("/s");
  const std::size_t tail_length = static_cast<std::size_t>(tail.next - figures);

  if (head + tail_length >= columns) {
    std::memcpy(out.next, figures, tail_length);
    return {columns, columns};
  }
  const printed_text name =
      print_form(out.next, room - head - tail_length, columns - head - tail_length, state.name,
                 std::strlen(state.name));
  std::memcpy(out.next + name.written, figures, tail_length);
  return {head + name.written + tail_length, head + name.columns + tail_length};
}

void draw(std::uint32_t now) {
  const terminal_view view = progress_terminal();
  if (!view.watched || view.columns < 2) return;
  const std::size_t columns = view.columns - 1 < widest ? view.columns - 1 : widest;
  // A carriage return, the text, and blanks where the line before was
  // longer.
  static char out[1 + 2 * widest + widest];
  out[0] = '\r';
  const composed_line line = compose(out + 1, 2 * widest, columns, now);
  const std::uint32_t crc = ~crc32_update(nullptr, reinterpret_cast<unsigned char*>(out + 1),
                                          static_cast<std::uint16_t>(line.length));
  if (crc == state.drawn_crc) return;
  std::size_t used = 1 + line.length;
  for (std::size_t c = line.columns; c + 2 < static_cast<std::size_t>(erase_length); ++c)
    out[used++] = ' ';
  erase_length = 0;
  error_write(out, used);
  state.drawn_crc = crc;
  erase_text[0] = '\r';
  std::memset(erase_text + 1, ' ', line.columns);
  erase_text[line.columns + 1] = '\r';
  erase_length = static_cast<int>(line.columns + 2);
}

// Draws the line when it is due.
void tick() {
  const std::uint32_t now = clock_milliseconds();
  if (static_cast<std::int32_t>(now - state.next_draw) < 0) return;
  state.next_draw = now + redraw_every;
  draw(now);
}

}  // namespace

void progress_begin() {
  state = progress_state{};
  erase_length = 0;
  state.on = progress_terminal().watched;
  if (!state.on) return;
  state.stdout_terminal = stdout_kind().interactive;
  state.start = clock_milliseconds();
  state.next_draw = state.start + first_draw_after;
  state.name = "";
  on_interrupt(erase_text, &erase_length);
}

void progress_file(const char* name, stream_handle stream) {
  if (!state.on) return;
  state.name = name;
  state.size = stream_size(stream);
  state.file_bytes = 0;
  tick();
}

void progress_read(std::size_t count) {
  if (!state.on) return;
  state.file_bytes += count;
  state.total_bytes += count;
  tick();
}

void progress_listed() {
  if (state.on) ++state.listed;
}

void progress_erase() {
  if (erase_length == 0) return;
  const int length = erase_length;
  erase_length = 0;
  error_write(erase_text, static_cast<std::size_t>(length));
  state.drawn_crc = 0;
}
