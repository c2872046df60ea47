// SPDX-License-Identifier: MIT
#include "listing.h"

#include <cstdint>
#include <cstring>

#include "checksum/crc32.h"
#include "hints.h"
#include "line_format.h"
#include "output.h"
#include "platform.h"
#include "printable.h"
#include "progress.h"
#include "search/file_search.h"
#include "search/pattern.h"

namespace {

constexpr std::size_t read_size = 20480;
// The engine takes a block's length in 16 bits.
static_assert(read_size <= 0xFFFF);

// One buffer for every file, outside any stack frame: a real-mode stack
// could not hold it.
unsigned char read_buffer[read_size];

bool print(const char* text) { return output_write(text, std::strlen(text)); }

// Builds the open path from the pattern's prefixes and the matched name.
// Returns false when it does not fit.
bool build_open_path(char* path, const char* pattern, std::size_t prefix_length, const char* name) {
  const std::size_t name_length = std::strlen(name);
  if (prefix_length + name_length >= open_path_size) return false;
  std::memcpy(path, pattern, prefix_length);
  std::memcpy(path + prefix_length, name, name_length + 1);
  return true;
}

// What read_whole returns when standard output was lost while it read: the
// run stops at once, rather than read on for a listing nobody gets.
constexpr int output_lost = -1;

// Reads the stream to its end, counting its bytes and folding them into the
// checksum. Returns 0, output_lost, or the error code of a read that failed.
int read_whole(stream_handle stream, std::uint64_t* length, std::uint32_t* crc) {
  std::size_t count = 0;
  do {
    const unsigned char* block = nullptr;
    const int error = stream_read(stream, read_buffer, read_size, &block, &count);
    if (error != 0) return error;
    *length += count;
    crc32_update(crc, block, static_cast<std::uint16_t>(count));
    progress_read(count);
    if (!output_keep_up()) return output_lost;
  } while (count == read_size);
  return 0;
}

// Prints the line of one matched file: its figures, or why there are none.
// Returns false once standard output has failed.
bool list_file(const char* pattern, std::size_t prefix_length, const find_record& record) {
  static char open_path[open_path_size];
  char line[line_size];
  stream_handle stream;
  // A device is never opened: reading one could wait forever.
  if (is_device(record) || !build_open_path(open_path, pattern, prefix_length, record.name) ||
      stream_open(record, open_path, prefix_length, &stream) != 0)
    return output_write(line, format_name_line(line, "Can't open ", record.name));

  progress_file(record.name, stream);
  std::uint64_t length = 0;
  std::uint32_t crc = 0xFFFFFFFFu;
  const int error = read_whole(stream, &length, &crc);
  stream_close(stream);
  if (error == output_lost) return false;
  // A file not read to its end gets no figures: they would be wrong.
  if (error != 0) return output_write(line, format_name_line(line, "Can't read ", record.name));
  return output_write(
      line, format_file_line(line, record.name, {length, record.date, record.time, ~crc}));
}

}  // namespace

int run_listing(int argc, const char* const* argv) {
  // Each listing starts afresh, so that one process may list more than
  // once (the tests of the listing's rules do). The units that keep state
  // start here: the output and the search now, the progress line once the
  // heading is out; the platform's streams start at each open and its
  // search at each first match.
  output_reset();
  search_reset();
  if (argc != 2) {
    print("Usage: ZEPLORN [filename]\n");
    if (!output_flush()) output_report_failure();
    hint_arguments(argc, argv);
    return status_usage;
  }
  const char* pattern = argv[1];
  const pattern_split split = split_pattern(pattern);
  if (split.prefix_length > split.drive_length) {
    // The directory as names print: its name could otherwise forge a line
    // or drive the terminal.
    print("Listing for ");
    write_printable(output_write, pattern, split.prefix_length);
    print("\n");
  }
  print(line_heading);
  print(line_rule);
  // Written now, so that an output that is closed or full is found before
  // a file is read, and before a folder could take its descriptor.
  bool output_ok = output_flush();

  find_record record;
  bool matched = false;
  progress_begin();
  while (output_ok && next_match(pattern, &record)) {
    matched = true;
    output_ok = list_file(pattern, split.prefix_length, record);
    progress_listed();
  }
  progress_erase();

  if (!output_flush()) {
    output_report_failure();
    return status_output_failed;
  }
  if (!matched) hint_empty_listing(pattern, split);
  return status_listed;
}
