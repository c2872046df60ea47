// SPDX-License-Identifier: MIT
// The listing's system services on POSIX, straight on the system calls: a
// listing is one open, a few large reads and a close per file, and output
// leaves in large writes (output.cc gathers it).
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "found_file.h"
#include "platform.h"

namespace {

// The open file's bytes, read from the system many blocks at a time, so
// that a large file costs few system calls, and handed out where they lie.
unsigned char chunk[256 * 1024];
std::size_t chunk_used = 0;    // bytes already handed out
std::size_t chunk_filled = 0;  // bytes read into the chunk
bool chunk_reached_end = false;
off_t size_at_open = 0;  // the open file's size when it was opened
off_t bytes_read = 0;    // from the open file so far

// Files this large are read ahead by the system more eagerly.
constexpr off_t sequential_hint_size = 4 * sizeof chunk;

bool write_all(int descriptor, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = write(descriptor, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

// Reads the first bytes of a file: where the system can say so without
// waiting, a file whose pages are not in memory is told to the search,
// which then asks for the next files' pages while this one's come. A file
// system that cannot say so (tmpfs, say) is not asked again: the listing's
// files are all in one folder.
ssize_t first_read(int descriptor, unsigned char* buffer, std::size_t size) {
#ifdef RWF_NOWAIT  // Linux's
  static bool nowait_known = true;
  if (nowait_known) {
    iovec part = {buffer, size};
    const ssize_t got = preadv2(descriptor, &part, 1, -1, RWF_NOWAIT);
    if (got >= 0) return got;
    if (errno == EAGAIN)
      note_cold_file();
    else if (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL)
      nowait_known = false;
    else
      return got;
  }
#endif
  return read(descriptor, buffer, size);
}

// Reads the open file into `buffer` until it is full or the file ends, and
// sets `*count` to the bytes read: a short count must mean the end of the
// file. Returns 0, or the error of a read that failed.
int fill(int descriptor, unsigned char* buffer, std::size_t size, std::size_t* count) {
  *count = 0;
  while (*count < size) {
    const ssize_t got = bytes_read == 0 ? first_read(descriptor, buffer + *count, size - *count)
                                        : read(descriptor, buffer + *count, size - *count);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    *count += static_cast<std::size_t>(got);
    bytes_read += got;
    // A short read that reaches the size the file had when it was opened
    // is its end: asking again only to hear so would cost a system call per
    // file. Short reads before that point are asked again, and so is every
    // read of a file that claimed no size, as the system's own files in
    // /proc do whatever they hold.
    if (*count < size && size_at_open > 0 && bytes_read >= size_at_open) break;
  }
  return 0;
}

// Makes `descriptor`, a regular file of `size` bytes, the one being read.
void begin_stream(int descriptor, off_t size) {
#ifdef POSIX_FADV_SEQUENTIAL  // not every system has it (macOS has not)
  if (size >= sequential_hint_size) posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  chunk_used = chunk_filled = 0;
  chunk_reached_end = false;
  size_at_open = size;
  bytes_read = 0;
}

// What the interrupt handler writes before the process ends.
const char* interrupt_text = nullptr;
const volatile int* interrupt_length = nullptr;

void on_signal(int signal_number) {
  const int length = *interrupt_length;
  if (length > 0) (void)!write(STDERR_FILENO, interrupt_text, static_cast<std::size_t>(length));
  // The handler was reset on entry: the signal now ends the process, so
  // that its parent sees how it ended.
  raise(signal_number);
}

}  // namespace

int stream_open(const char* path, std::size_t typed_length, stream_handle* stream) {
  // The file the search opened as it found it, when it did.
  found_file file;
  if (take_found_file(path + typed_length, &file)) {
    if (file.error != 0) return file.error;
    begin_stream(file.descriptor, file.size);
    *stream = file.descriptor;
    return 0;
  }
  char native[open_path_size];
  const std::size_t length = std::strlen(path);
  if (length >= sizeof native) return ENAMETOOLONG;
  for (std::size_t i = 0; i <= length; ++i)
    native[i] = (i < typed_length && path[i] == '\\') ? '/' : path[i];
  // O_NONBLOCK: should the name have turned into a FIFO since the search,
  // the open must not wait for a writer; the check below then refuses it.
  const int descriptor = open(native, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return errno;
  struct stat status;
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    return EINVAL;
  }
  begin_stream(descriptor, status.st_size);
  *stream = descriptor;
  return 0;
}

int stream_read(stream_handle stream, unsigned char* buffer, std::size_t size,
                const unsigned char** data, std::size_t* count) {
  const std::size_t chunk_size = sizeof chunk / size * size;
  if (chunk_size == 0) {
    *data = buffer;
    return fill(static_cast<int>(stream), buffer, size, count);
  }
  if (chunk_used == chunk_filled && !chunk_reached_end) {
    chunk_used = chunk_filled = 0;
    if (const int error = fill(static_cast<int>(stream), chunk, chunk_size, &chunk_filled))
      return error;
    chunk_reached_end = chunk_filled < chunk_size;
  }
  // Chunks hold whole blocks, so only the file's last block comes short.
  *data = chunk + chunk_used;
  *count = chunk_filled - chunk_used < size ? chunk_filled - chunk_used : size;
  chunk_used += *count;
  return 0;
}

void stream_close(stream_handle stream) { close(static_cast<int>(stream)); }

std::uint64_t stream_size(stream_handle) {
  return size_at_open > 0 ? static_cast<std::uint64_t>(size_at_open) : unknown_size;
}

output_kind stdout_kind() { return {isatty(STDOUT_FILENO) != 0, "\n"}; }

int stdout_write(const char* bytes, std::size_t count, std::size_t* taken) {
  *taken = count;
  return write_all(STDOUT_FILENO, bytes, count) ? 0 : errno;
}

bool error_write(const char* bytes, std::size_t count) {
  return write_all(STDERR_FILENO, bytes, count);
}

void error_words(int code, char* text, std::size_t size) {
  std::strncpy(text, std::strerror(code), size - 1);
  text[size - 1] = '\0';
}

void process_exit(int status) { std::exit(status); }

terminal_view progress_terminal() {
  terminal_view view{false, 80};
  // A terminal, and the process in its foreground: a job in the
  // background draws nothing.
  if (!isatty(STDERR_FILENO) || tcgetpgrp(STDERR_FILENO) != getpgrp()) return view;
  // A pager or filter reading standard output may own the terminal.
  struct stat output;
  if (fstat(STDOUT_FILENO, &output) == 0 && (S_ISFIFO(output.st_mode) || S_ISSOCK(output.st_mode)))
    return view;
#ifdef TIOCGWINSZ  // not POSIX's, but every system that has terminals has it
  winsize size;
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) view.columns = size.ws_col;
#endif
  view.watched = true;
  return view;
}

std::uint32_t clock_milliseconds() {
  // Read once a block: Linux's coarse clock is a few nanoseconds, without
  // a system call, and its few milliseconds' steps are fine enough here.
#ifdef CLOCK_MONOTONIC_COARSE
  constexpr clockid_t clock = CLOCK_MONOTONIC_COARSE;
#else
  constexpr clockid_t clock = CLOCK_MONOTONIC;
#endif
  timespec now;
  clock_gettime(clock, &now);
  return static_cast<std::uint32_t>(now.tv_sec) * 1000u +
         static_cast<std::uint32_t>(now.tv_nsec / 1000000);
}

void on_interrupt(const char* text, const volatile int* length) {
  interrupt_text = text;
  interrupt_length = length;
  static const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  for (const int signal_number : signals) {
    struct sigaction action = {};
    // A signal the process was started to ignore stays ignored.
    if (sigaction(signal_number, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(signal_number, &action, nullptr);
  }
}
