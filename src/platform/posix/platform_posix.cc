// SPDX-License-Identifier: MIT
// The listing's system services on POSIX, straight on the system calls: a
// listing is one open, a few large reads and a close per file, and output
// leaves in large writes (output.cc gathers it).
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "local_time.h"
#include "platform.h"
#include "read_ahead.h"

namespace {

// The open file's bytes, read from the system many blocks at a time, so
// that a large file costs few system calls, and handed out where they lie.
unsigned char chunk[256 * 1024];
std::size_t chunk_used = 0;    // bytes already handed out
std::size_t chunk_filled = 0;  // bytes read into the chunk
bool chunk_reached_end = false;
off_t size_at_open = 0;  // the open file's size when it was opened
off_t bytes_read = 0;    // from the open file so far
// The open file's descriptor where the search opened it and keeps it
// (find_record.h), or -1.
int borrowed = -1;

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

// Reads the open file into `buffer` until it is full or the file ends, and
// sets `*count` to the bytes read: a short count must mean the end of the
// file. Returns 0, or the error of a read that failed.
int fill(int descriptor, unsigned char* buffer, std::size_t size, std::size_t* count) {
  *count = 0;
  while (*count < size) {
    const ssize_t got = bytes_read == 0 ? read_first(descriptor, buffer + *count, size - *count)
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

// A file's identity: its device and its number there; none is all 0.
struct identity {
  std::uint64_t device = 0, inode = 0;
  bool operator==(const identity&) const = default;
};
identity stream_identity, input_identity;
identity output_identity;
bool output_known = false;

identity identity_of(const struct stat& status) {
  if (!S_ISREG(status.st_mode)) return {};
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// Makes `descriptor`, a regular file of `size` bytes and the identity
// `file`, the one being read.
void begin_stream(int descriptor, off_t size, identity file, stream_handle* stream) {
  *stream = descriptor;
  stream_identity = file;
#ifdef POSIX_FADV_SEQUENTIAL  // not every system has it (macOS has not)
  if (size >= sequential_hint_size) posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  chunk_used = chunk_filled = 0;
  chunk_reached_end = false;
  size_at_open = size;
  bytes_read = 0;
}

// What the signal handlers write: the progress line's erasing text, to
// standard error, then the whole lines gathered and the check's summary so
// far, to standard output.
struct interrupt_write {
  const char* text = nullptr;
  volatile int* length = nullptr;
};
interrupt_write interrupt_writes[3];  // by interrupt_text

void write_interrupt_text(interrupt_text which, int descriptor) {
  const interrupt_write& kept = interrupt_writes[static_cast<int>(which)];
  if (!kept.length) return;
  const int length = *kept.length;
  *kept.length = 0;
  if (length > 0) write_all(descriptor, kept.text, static_cast<std::size_t>(length));
}

void on_signal(int signal_number) {
  write_interrupt_text(interrupt_text::erase, STDERR_FILENO);
  write_interrupt_text(interrupt_text::kept, STDOUT_FILENO);
  write_interrupt_text(interrupt_text::last, STDOUT_FILENO);
  // The handler was reset on entry: the signal now ends the process, so
  // that its parent sees how it ended.
  raise(signal_number);
}

// Milliseconds the process has spent stopped, which its clock leaves out.
volatile std::uint32_t stopped_for = 0;

std::uint32_t system_milliseconds() {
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

void on_stop(int);

// Installs `handler` for `signal_number`, unless the process was started
// with it ignored: such a signal stays ignored.
void catch_signal(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action = {};
  if (sigaction(signal_number, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) return;
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

// Ctrl-Z: the line comes off the terminal, then the process stops as it
// would have; once it goes on, the time stopped is left out of its clock,
// and the line is drawn again where the job is in the foreground.
void on_stop(int) {
  const int saved_errno = errno;
  write_interrupt_text(interrupt_text::erase, STDERR_FILENO);
  const std::uint32_t stopped_at = system_milliseconds();
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  stopped_for = stopped_for + (system_milliseconds() - stopped_at);
  catch_signal(SIGTSTP, on_stop, SA_RESTART);
  errno = saved_errno;
}

}  // namespace

int stream_open(const find_record& match, const char* path, std::size_t typed_length,
                stream_handle* stream) {
  // The file the search opened as it found it, when it did.
  if (match.open_error != 0) return match.open_error;
  borrowed = match.descriptor;
  if (borrowed >= 0) {
    begin_stream(borrowed, match.size, {match.device, match.inode}, stream);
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
  begin_stream(descriptor, status.st_size, identity_of(status), stream);
  return 0;
}

bool stream_is_own(stream_handle) {
  // What standard output is, asked once a process: a listing's output
  // stays where it was.
  if (!output_known) {
    struct stat status;
    if (fstat(STDOUT_FILENO, &status) == 0) output_identity = identity_of(status);
    output_known = true;
  }
  const identity none;
  return stream_identity != none &&
         (stream_identity == output_identity || stream_identity == input_identity);
}

namespace {

int input_descriptor = -1;
off_t input_start = 0;  // where the listing began, to take it again

}  // namespace

int input_open(const char* path) {
  const bool standard = std::strcmp(path, "-") == 0;
  struct stat status;
  const auto is_device = [&] { return S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode); };
  // A device is not opened: a tape rewinds, a terminal waits.
  if (!standard && stat(path, &status) == 0 && is_device()) return input_device;
  // A FIFO waits for its writer: the listing is what it writes.
  const int descriptor = standard ? STDIN_FILENO : open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  const int error = fstat(descriptor, &status) != 0 ? errno
                    : S_ISDIR(status.st_mode)       ? input_folder
                    : !standard && is_device()      ? input_device
                                                    : 0;
  if (error != 0) {
    if (!standard) close(descriptor);
    return error;
  }
  input_descriptor = descriptor;
  input_identity = identity_of(status);
  input_start = lseek(descriptor, 0, SEEK_CUR);
  return 0;
}

bool input_written(std::uint16_t* date, std::uint16_t* time) {
  struct stat status;
  if (fstat(input_descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const dos_date_time stamp = pack_local_time(status.st_mtime);
  *date = stamp.date;
  *time = stamp.time;
  return true;
}

int input_read(unsigned char* buffer, std::size_t size, std::size_t* count) {
  ssize_t got;
  while ((got = read(input_descriptor, buffer, size)) < 0 && errno == EINTR) {
  }
  if (got < 0) return errno;
  *count = static_cast<std::size_t>(got);
  return 0;
}

bool input_rewind() {
  return input_start >= 0 && lseek(input_descriptor, input_start, SEEK_SET) == input_start;
}

void input_close() {
  if (input_descriptor > STDIN_FILENO) close(input_descriptor);
  input_descriptor = -1;
  input_identity = {};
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

void stream_close(stream_handle stream) {
  if (stream != borrowed) close(static_cast<int>(stream));
}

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
  terminal_view view{false, false, 80};
  if (!isatty(STDERR_FILENO)) return view;
  // A pager or filter reading standard output may own the terminal.
  struct stat output;
  if (fstat(STDOUT_FILENO, &output) == 0 && (S_ISFIFO(output.st_mode) || S_ISSOCK(output.st_mode)))
    return view;
  view.terminal = true;
  view.foreground = tcgetpgrp(STDERR_FILENO) == getpgrp();
#ifdef TIOCGWINSZ  // not POSIX's, but every system that has terminals has it
  winsize size;
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) view.columns = size.ws_col;
#endif
  return view;
}

std::uint32_t clock_milliseconds() { return system_milliseconds() - stopped_for; }

void on_interrupt(interrupt_text which, const char* text, volatile int* length) {
  interrupt_writes[static_cast<int>(which)] = {text, length};
  // Each handler is installed once a process, however many listings it runs.
  static bool interrupts_caught = false, stops_caught = false;
  if (!interrupts_caught) {
    static const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (const int signal_number : signals) catch_signal(signal_number, on_signal, SA_RESETHAND);
    interrupts_caught = true;
  }
  // Only the progress line has anything to do at a stop.
  if (which == interrupt_text::erase && !stops_caught) {
    catch_signal(SIGTSTP, on_stop, SA_RESTART);
    stops_caught = true;
  }
}
