// SPDX-License-Identifier: MIT
// Linux's cold reads and the read-ahead they start (read_ahead.h).
#include "read_ahead.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "matches_posix.h"

namespace {

// Matches opened ahead of the listing, in order, from `ahead_first` on.
// The depth is 16 files, less where the descriptors allowed are few.
constexpr std::size_t ahead_depth = 16;
struct ahead_file {
  int descriptor;  // -1 when it was not opened ahead
  struct stat status;
};
ahead_file ahead[ahead_depth];
std::size_t ahead_first = 0, ahead_count = 0;  // by match number
bool reading_ahead = false;
std::size_t ahead_allowed = 0;
std::size_t next_number = 0;  // the match the listing takes next

// How many files may be open ahead: 16, or fewer where the process may
// hold few descriptors, so that the listing's own always has room.
std::size_t depth_allowed() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return ahead_depth;
  const rlim_t spare = limit.rlim_cur > 32 ? (limit.rlim_cur - 32) / 2 : 0;
  return spare < ahead_depth ? static_cast<std::size_t>(spare) : ahead_depth;
}

// Opens the matches after `next` (the one the listing takes next) up to the
// depth allowed, and asks for their pages. Only entries the folder says
// are regular files are opened, and only those that still are stay open.
void open_ahead(std::size_t next) {
  if (ahead_count == 0) ahead_first = next;
  while (ahead_count < ahead_allowed && ahead_first + ahead_count < match_count()) {
    const std::size_t number = ahead_first + ahead_count;
    ahead_file& file = ahead[number % ahead_depth];
    file.descriptor = -1;
    if (match_is_regular(number)) {
      file.descriptor = open_match(number, &file.status);
      if (file.descriptor < 0 && (errno == EMFILE || errno == ENFILE)) break;
      if (file.descriptor >= 0 && !S_ISREG(file.status.st_mode)) {
        close(file.descriptor);
        file.descriptor = -1;
      }
      if (file.descriptor >= 0) posix_fadvise(file.descriptor, 0, 0, POSIX_FADV_WILLNEED);
    }
    ++ahead_count;
  }
}

// Starts reading ahead of the listing, once a search.
void start_reading_ahead() {
  if (reading_ahead || match_count() == 0) return;
  reading_ahead = true;
  ahead_allowed = depth_allowed();
  open_ahead(next_number);
}

}  // namespace

// Where the file system can say so without waiting, a file whose pages
// are not in memory starts the read-ahead. One that cannot say so (tmpfs,
// say) is not asked again: the listing's files are all in one folder.
ssize_t read_first(int descriptor, unsigned char* buffer, std::size_t size) {
  static bool nowait_known = true;
  if (nowait_known) {
    iovec part = {buffer, size};
    const ssize_t got = preadv2(descriptor, &part, 1, -1, RWF_NOWAIT);
    if (got >= 0) return got;
    if (errno == EAGAIN)
      start_reading_ahead();
    else if (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL)
      nowait_known = false;
    else
      return got;
  }
  return read(descriptor, buffer, size);
}

void read_ahead_from(std::size_t next) {
  next_number = next;
  if (reading_ahead) open_ahead(next);
}

int take_ahead(std::size_t number, struct stat* status) {
  if (ahead_count == 0 || number != ahead_first) return -1;
  const ahead_file& file = ahead[number % ahead_depth];
  ++ahead_first;
  --ahead_count;
  if (file.descriptor >= 0) *status = file.status;
  return file.descriptor;
}

void read_ahead_end() {
  for (std::size_t i = 0; i < ahead_count; ++i) {
    const int descriptor = ahead[(ahead_first + i) % ahead_depth].descriptor;
    if (descriptor >= 0) close(descriptor);
  }
  ahead_first = ahead_count = next_number = 0;
  reading_ahead = false;
}
