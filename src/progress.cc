// SPDX-License-Identifier: MIT
#include "progress.h"

#include <cstring>

#include "line_writer.h"
#include "output.h"
#include "platform.h"
#include "printable.h"

namespace {

constexpr std::uint32_t first_draw_after = 1000;  // milliseconds into the listing
constexpr std::uint32_t redraw_every = 250;       // milliseconds, at the most often
constexpr std::size_t widest = 160;               // columns a line takes at most
// Columns the line leaves free at the terminal's edge: two for the ^C a
// terminal echoes after it, which the erase then covers too, and the last
// one, which some consoles wrap at as soon as it is written.
constexpr std::size_t echo = 2;
constexpr std::size_t margin = echo + 1;
// Columns a name keeps before the figures make room for it.
constexpr std::size_t name_least = 12;

struct progress_state {
  bool on;               // a line may be drawn in this run
  bool stdout_terminal;  // the listing's own lines go to the terminal too
  std::uint32_t start, next_draw;
  const char* name;  // of the file being read
  std::uint64_t size, file_bytes, total_bytes;
  std::uint32_t listed, total;
  const char* done;
};
progress_state state;

// The text drawn last, to tell a redraw that would change nothing.
char drawn_text[2 * widest];
std::size_t drawn_length = 0;

// True when the `length` bytes of `text` are those drawn last. A loop of
// its own: the MS-DOS build would take in memcmp for it alone.
bool same_as_drawn(const char* text, std::size_t length) {
  if (length != drawn_length) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (text[i] != drawn_text[i]) return false;
  return true;
}

// What takes the line away: a carriage return, blanks over it and the
// echo after it, and another. The interrupt handler may write it at any
// time, and a stop (Ctrl-Z) sets its length to 0 once it has; so the
// length is set only once the text is whole, and is 0 whenever no line is
// on the terminal.
char erase_text[widest + echo + 2];
volatile int erase_length = 0;

// Appends `bytes` in short units: 999 B, 1.5 KiB, 12 MiB, 345 GiB. All
// its arithmetic is in 32 bits: the MS-DOS build has no 64-bit division.
void put_size(line_writer& out, std::uint64_t bytes) {
  static const char* const units[] = {" B", " KiB", " MiB", " GiB", " TiB", " PiB"};
  constexpr unsigned last_unit = sizeof units / sizeof units[0] - 1;
  unsigned unit = 0;  // of `below`, the amount one unit under the one shown
  while ((bytes >> 32) != 0) bytes >>= 10, ++unit;
  std::uint32_t below = static_cast<std::uint32_t>(bytes);
  if (unit == 0 && below < 1000) {
    out.decimal(below);
    out.text(units[0]);
    return;
  }
  while ((below >> 10) >= 1000 && unit + 1 < last_unit) below >>= 10, ++unit;
  // Tenths of the unit shown, rounded.
  const std::uint32_t tenths = (below >> 10) * 10 + (((below & 1023u) * 10 + 512) >> 10);
  out.decimal(tenths / 10);
  if (tenths < 100) {
    out.put('.');
    out.put(static_cast<char>('0' + tenths % 10));
  }
  out.text(units[unit + 1]);
}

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
// file's name as names print, how far it is, the bytes read and how fast.
// Where they do not all fit, whole fields go, the least useful first (the
// rate, the count, the bytes, how far), until the name has room for a few
// characters; it is then cut between characters to what is left.
composed_line compose(char* line, std::size_t room, std::size_t columns, std::uint32_t now) {
  // The figures, and where each ends: how far (none where the size is
  // unknown), the bytes, the rate. Only the rate goes before the count, so
  // the figures kept are always the first of them.
  char figures[64];
  std::size_t ends[4] = {0};
  line_writer out{figures};
  if (const int read = percent_read(); read >= 0) {
    out.text("  ");
    out.decimal(static_cast<std::uint32_t>(read));
    out.put('%');
  }
  ends[1] = out.length_from(figures);
  out.text("  ");
  put_size(out, state.file_bytes);
  ends[2] = out.length_from(figures);
  out.text("  ");
  put_size(out, rate(now - state.start));
  out.text("/s");
  ends[3] = out.length_from(figures);

  out = {line};
  if (!state.stdout_terminal) {
    out.decimal(state.listed);
    if (state.total != 0) {
      out.text(" of ");
      out.decimal(state.total);
    }
    out.put(' ');
    out.text(state.done);
    out.text("  ");
  }
  std::size_t head = out.length_from(line);
  const std::size_t name_length = std::strlen(state.name);
  const std::size_t name_columns =
      print_form(out.next, room - head, columns, state.name, name_length).columns;
  const std::size_t name_wants = name_columns < name_least ? name_columns : name_least;
  std::size_t kept = 3;
  for (int drop = 1; drop <= 4 && head + name_wants + ends[kept] > columns; ++drop) {
    if (drop == 2)
      head = 0;
    else
      --kept;
  }
  const std::size_t tail = ends[kept];
  const printed_text name =
      print_form(line + head, room - head - tail, columns - head - tail, state.name, name_length);
  std::memcpy(line + head + name.written, figures, tail);
  return {head + name.written + tail, head + name.columns + tail};
}

// The columns an erase of `length` bytes covers on a terminal `columns`
// wide now: one narrowed since the line was drawn cut it at its new width.
std::size_t erase_columns(int length, std::size_t columns) {
  const std::size_t drawn = static_cast<std::size_t>(length) - 2;
  return drawn < columns ? drawn : columns;
}

void draw(std::uint32_t now) {
  const terminal_view view = progress_terminal();
  // A job in the background never writes to the terminal: with `stty
  // tostop` the write would stop it.
  if (!view.terminal || !view.foreground || view.columns <= margin) return;
  const std::size_t columns = view.columns - margin < widest ? view.columns - margin : widest;
  // Blanks over the line before, no wider than the terminal is now, a
  // carriage return, and the text.
  static char out[2 + widest + echo + 2 * widest];
  const int before = erase_length;
  std::size_t used = 0;
  out[used++] = '\r';
  if (before > 0) {
    used += erase_columns(before, view.columns);
    std::memset(out + 1, ' ', used - 1);
    out[used++] = '\r';
  }
  const composed_line line = compose(out + used, 2 * widest, columns, now);
  // The same text again, while it still shows, is not written.
  if (before > 0 && same_as_drawn(out + used, line.length)) return;
  erase_length = 0;
  error_write(out, used + line.length);
  std::memcpy(drawn_text, out + used, line.length);
  drawn_length = line.length;
  erase_text[0] = '\r';
  std::memset(erase_text + 1, ' ', line.columns + echo);
  erase_text[line.columns + echo + 1] = '\r';
  erase_length = static_cast<int>(line.columns + echo + 2);
}

// Draws the line when it is due.
void tick() {
  const std::uint32_t now = clock_milliseconds();
  if (static_cast<std::int32_t>(now - state.next_draw) < 0) return;
  state.next_draw = now + redraw_every;
  draw(now);
}

}  // namespace

void progress_begin(const char* done, std::uint32_t total) {
  state = progress_state{};
  state.done = done;
  state.total = total;
  erase_length = 0;
  state.on = progress_terminal().terminal;
  if (!state.on) return;
  state.stdout_terminal = stdout_kind().interactive;
  state.start = clock_milliseconds();
  state.next_draw = state.start + first_draw_after;
  state.name = "";
  on_interrupt(interrupt_text::erase, erase_text, &erase_length);
  output_on_terminal(progress_erase);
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
  const int length = erase_length;
  if (length == 0) return;
  erase_length = 0;
  // A job sent to the background without a stop has no line of its own
  // on the terminal to take away any more.
  const terminal_view view = progress_terminal();
  if (!view.foreground) return;
  // With its length 0 the text is no interrupt's: it may be cut short.
  const std::size_t cover = erase_columns(length, view.columns);
  erase_text[1 + cover] = '\r';
  error_write(erase_text, cover + 2);
}
