// SPDX-License-Identifier: MIT
#include "read_match.h"

#include <cstdint>
#include <cstring>

#include "checksum/crc32.h"
#include "output.h"
#include "platform.h"
#include "progress.h"

namespace {

// The engine takes a block's length in 16 bits.
static_assert(read_size <= 0xFFFF);

// One buffer for every file, outside any stack frame: a real-mode stack
// could not hold it.
unsigned char read_buffer[read_size];

// The path a match is opened by: its folder as typed, then its name.
char open_path[open_path_size];

// Builds the open path from the folder and the matched name. Returns false
// when it does not fit.
bool build_open_path(const char* folder, std::size_t folder_length, const char* name) {
  const std::size_t name_length = std::strlen(name);
  if (folder_length + name_length >= open_path_size) return false;
  std::memcpy(open_path, folder, folder_length);
  std::memcpy(open_path + folder_length, name, name_length + 1);
  return true;
}

// What read_whole returns when standard output was lost while it read: the
// run stops at once, rather than read on for output nobody gets.
constexpr int output_gone = -1;

// Reads the stream to its end, counting its bytes and folding them into the
// checksum. Returns 0, output_gone, or the error code of a read that failed.
int read_whole(stream_handle stream, std::uint64_t* length, std::uint32_t* crc) {
  std::size_t count = 0;
  do {
    const unsigned char* block = nullptr;
    const int error = stream_read(stream, read_buffer, read_size, &block, &count);
    if (error != 0) return error;
    *length += count;
    crc32_update(crc, block, static_cast<std::uint16_t>(count));
    progress_read(count);
    if (!output_keep_up()) return output_gone;
  } while (count == read_size);
  return 0;
}

}  // namespace

unsigned char* idle_read_buffer() { return read_buffer; }

reading read_match(const char* folder, std::size_t folder_length, std::size_t shown_from,
                   const find_record& record, file_figures* figures, int* error) {
  stream_handle stream;
  *error = 0;
  // A device is never opened: reading one could wait forever.
  if (is_device(record) || !build_open_path(folder, folder_length, record.name) ||
      (*error = stream_open(record, open_path, folder_length, &stream)) != 0)
    return reading::not_opened;
  // A figure of the file being written, or read as the listing, could
  // never be right.
  if (stream_is_own(stream)) {
    stream_close(stream);
    return reading::own;
  }

  progress_file(open_path + shown_from, stream);
  std::uint64_t length = 0;
  std::uint32_t crc = 0xFFFFFFFFu;
  *error = read_whole(stream, &length, &crc);
  stream_close(stream);
  if (*error == output_gone) return reading::output_lost;
  // A file not read to its end gets no figures: they would be wrong.
  if (*error != 0) return reading::not_read;
  *figures = {length, record.date, record.time, ~crc};
  return reading::done;
}
