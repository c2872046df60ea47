// SPDX-License-Identifier: MIT
// Faults for the end-to-end tests, put under the program with LD_PRELOAD.
// ZEPLORN_FAULT says which, as KIND:NAME[:NUMBER]; files whose path holds
// NAME are struck:
//   open:NAME            their open fails (EACCES)
//   vanish:NAME          they are removed just before their open
//   read:NAME:N          reads get their first N bytes, then fail (EIO)
//   trickle:NAME:N       each read gets N bytes at most, as a pipe might
//   slow:NAME:N          each read waits N milliseconds first, as a slow disk does
//   replace:NAME         once opened, they are replaced by another file of that
//                        name, as an editor saves one
// A read that must not wait (preadv2 with RWF_NOWAIT) of a struck file
// fails with ENOSYS, as on a system without it, so that the faults of read
// apply. Besides, ZEPLORN_COLD=NAME says that files whose path holds NAME
// are not in memory: such a read of them fails with EAGAIN.
//   unsized:NAME:N       the same, and they claim a size of 0, as /proc files do
//   shrink:NAME:N        after their first read they are cut to N bytes
//   grow:NAME:N          after their first read N bytes are added to them
//   write::N             standard output takes N bytes, then fails (EIO)
//   fifo:NAME            they become FIFOs just before their open, as a file
//                        may change kind between the search and the open
//   unreadable:NAME      directories whose path holds NAME cannot be read
//                        (opendir fails with EACCES), as one of mode 711
//                        for a user who is not its owner
//   nowait:NAME:E        a read that must not wait fails with error E
//   untyped:NAME         directory entries whose name holds NAME have no
//                        type (DT_UNKNOWN), as on file systems that give none
//   linked:NAME          directories whose path holds NAME are moved aside
//                        (NAME.moved) and replaced by a link to where they
//                        went, just before their open, as a tree may change
//                        between the reading of a folder and the walk into
//                        one of its folders
// ZEPLORN_COUNT=PATH adds a byte to the file PATH for each request to read
// a file ahead (posix_fadvise with POSIX_FADV_WILLNEED).
// The program itself reads no environment variable; only this shim does.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The symbols the program's calls land on: with 64-bit offsets, and on a
// 32-bit system 64-bit times, glibc's headers send these calls to other
// names, and this shim's definitions below with them.
#ifdef __USE_FILE_OFFSET64
constexpr const char* open_symbol = "open64";
constexpr const char* openat_symbol = "openat64";
constexpr const char* preadv2_symbol = "preadv64v2";
constexpr const char* fadvise_symbol = "posix_fadvise64";
constexpr const char* readdir_symbol = "readdir64";
#ifdef __USE_TIME_BITS64
constexpr const char* fstat_symbol = "__fstat64_time64";
#else
constexpr const char* fstat_symbol = "fstat64";
#endif
#else
constexpr const char* open_symbol = "open";
constexpr const char* openat_symbol = "openat";
constexpr const char* preadv2_symbol = "preadv2";
constexpr const char* fadvise_symbol = "posix_fadvise";
constexpr const char* readdir_symbol = "readdir";
constexpr const char* fstat_symbol = "fstat";
#endif

struct fault {
  std::string kind, name;
  long long number = 0;
};

const fault& the_fault() {
  static const fault parsed = [] {
    fault f;
    const char* text = std::getenv("ZEPLORN_FAULT");
    if (!text) return f;
    const std::string setting = text;
    const std::size_t first = setting.find(':');
    const std::size_t second = setting.find(':', first + 1);
    f.kind = setting.substr(0, first);
    f.name = setting.substr(first + 1,
                            second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos) f.number = std::atoll(setting.c_str() + second + 1);
    return f;
  }();
  return parsed;
}

constexpr int tracked = 4096;
std::string struck_paths[tracked];  // the path of each struck descriptor
bool cold[tracked];                 // whether a descriptor's file is not in memory
bool first_read_done[tracked];
long long bytes_written = 0;

bool struck(int descriptor) {
  return descriptor >= 0 && descriptor < tracked && !struck_paths[descriptor].empty();
}

template <typename Function>
Function* next_definition(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

// The path `path` names, as seen from the directory `directory`
// (AT_FDCWD, or a descriptor): whole, so that a fault can act on it.
std::string full_path(int directory, const char* path) {
  if (directory == AT_FDCWD || path[0] == '/') return path;
  char folder[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(directory);
  const ssize_t length = readlink(link.c_str(), folder, sizeof folder);
  if (length <= 0) std::abort();
  return std::string(folder, static_cast<std::size_t>(length)) + "/" + path;
}

// Opens `name` in `directory` by `real_open` (open or openat, as the
// program called it), with the fault applied to it.
template <typename Open>
int open_with_fault(Open real_open, int directory, const char* name, int flags, mode_t mode) {
  const std::string whole = full_path(directory, name);
  const char* path = whole.c_str();
  const fault& f = the_fault();
  const bool hit = !f.name.empty() && std::strstr(path, f.name.c_str()) != nullptr;
  // A folder is struck only by `unreadable`, as opendir is.
  if ((flags & O_DIRECTORY) != 0) {
    if (hit && f.kind == "unreadable") {
      errno = EACCES;
      return -1;
    }
    static bool linked = false;
    if (hit && f.kind == "linked" && !linked) {
      linked = true;
      const std::string moved = whole + ".moved";
      const char* base = std::strrchr(moved.c_str(), '/');
      if (rename(path, moved.c_str()) != 0 || symlink(base ? base + 1 : moved.c_str(), path) != 0)
        std::abort();
    }
    return real_open(name, flags, mode);
  }
  if (hit && f.kind == "open") {
    errno = EACCES;
    return -1;
  }
  if (hit && f.kind == "vanish") unlink(path);
  if (hit && f.kind == "fifo" && (unlink(path) != 0 || mkfifo(path, 0644) != 0)) std::abort();
  const int descriptor = real_open(name, flags, mode);
  if (descriptor >= 0 && descriptor < tracked) {
    struck_paths[descriptor] = hit ? path : "";
    first_read_done[descriptor] = false;
    const char* cold_name = std::getenv("ZEPLORN_COLD");
    cold[descriptor] = cold_name && std::strstr(path, cold_name) != nullptr;
  }
  if (descriptor >= 0 && hit && f.kind == "replace") {
    const std::string other = whole + ".new";
    const int writer = real_open(other.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (writer < 0 || write(writer, "replaced", 8) != 8 || close(writer) != 0 ||
        rename(other.c_str(), path) != 0)
      std::abort();
  }
  return descriptor;
}

void change_size_after_first_read(int descriptor) {
  const fault& f = the_fault();
  if (first_read_done[descriptor]) return;
  first_read_done[descriptor] = true;
  const char* path = struck_paths[descriptor].c_str();
  if (f.kind == "shrink") {
    if (truncate(path, f.number) != 0) std::abort();
  } else if (f.kind == "grow") {
    static auto* real_open = next_definition<int(const char*, int, ...)>(open_symbol);
    const int writer = real_open(path, O_WRONLY | O_APPEND, 0);
    const std::string more(static_cast<std::size_t>(f.number), 'g');
    if (writer < 0 || write(writer, more.data(), more.size()) != f.number) std::abort();
    close(writer);
  }
}

mode_t mode_argument(int flags, va_list arguments) {
  return (flags & O_CREAT) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

// openat or openat64, as `real_name` says, with the fault applied; its
// mode, if any, in `arguments`.
int openat_with_fault(const char* real_name, int directory, const char* path, int flags,
                      va_list arguments) {
  using openat_function = int(int, const char*, int, ...);
  auto* real = reinterpret_cast<openat_function*>(dlsym(RTLD_NEXT, real_name));
  return open_with_fault(
      [real, directory](const char* name, int how, mode_t mode) {
        return real(directory, name, how, mode);
      },
      directory, path, flags, mode_argument(flags, arguments));
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  static auto* real = next_definition<int(const char*, int, ...)>(open_symbol);
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return open_with_fault(real, AT_FDCWD, path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int descriptor = openat_with_fault(openat_symbol, directory, path, flags, arguments);
  va_end(arguments);
  return descriptor;
}

ssize_t read(int descriptor, void* buffer, size_t size) {
  static auto* real = next_definition<ssize_t(int, void*, size_t)>("read");
  if (!struck(descriptor)) return real(descriptor, buffer, size);
  const fault& f = the_fault();
  if (f.kind == "read") {
    const off_t offset = lseek(descriptor, 0, SEEK_CUR);
    if (offset >= f.number) {
      errno = EIO;
      return -1;
    }
    if (static_cast<long long>(size) > f.number - offset)
      size = static_cast<size_t>(f.number - offset);
    return real(descriptor, buffer, size);
  }
  if (f.kind == "slow") usleep(static_cast<useconds_t>(f.number * 1000));
  if ((f.kind == "trickle" || f.kind == "unsized") && static_cast<long long>(size) > f.number)
    size = static_cast<size_t>(f.number);
  const ssize_t got = real(descriptor, buffer, size);
  change_size_after_first_read(descriptor);
  return got;
}

ssize_t preadv2(int descriptor, const struct iovec* parts, int count, off_t offset, int flags) {
  static auto* real =
      next_definition<ssize_t(int, const struct iovec*, int, off_t, int)>(preadv2_symbol);
  if (descriptor >= 0 && descriptor < tracked && cold[descriptor] && (flags & RWF_NOWAIT)) {
    errno = EAGAIN;
    return -1;
  }
  if (!struck(descriptor)) return real(descriptor, parts, count, offset, flags);
  const fault& f = the_fault();
  if (f.kind == "nowait" && !(flags & RWF_NOWAIT))
    return real(descriptor, parts, count, offset, flags);
  errno = f.kind == "nowait" ? static_cast<int>(f.number) : ENOSYS;
  return -1;
}

int posix_fadvise(int descriptor, off_t offset, off_t length, int advice) {
  static auto* real = next_definition<int(int, off_t, off_t, int)>(fadvise_symbol);
  const char* count_path = std::getenv("ZEPLORN_COUNT");
  if (count_path && advice == POSIX_FADV_WILLNEED) {
    static auto* real_open = next_definition<int(const char*, int, ...)>(open_symbol);
    const int counter = real_open(count_path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (counter < 0 || write(counter, "+", 1) != 1) std::abort();
    close(counter);
  }
  return real(descriptor, offset, length, advice);
}

struct dirent* readdir(DIR* directory) {
  static auto* real = next_definition<struct dirent*(DIR*)>(readdir_symbol);
  struct dirent* entry = real(directory);
  const fault& f = the_fault();
  if (entry && f.kind == "untyped" && std::strstr(entry->d_name, f.name.c_str()))
    entry->d_type = DT_UNKNOWN;
  return entry;
}

int fstat(int descriptor, struct stat* status) {
  static auto* real = next_definition<int(int, struct stat*)>(fstat_symbol);
  const int result = real(descriptor, status);
  if (result == 0 && struck(descriptor) && the_fault().kind == "unsized") status->st_size = 0;
  return result;
}

ssize_t write(int descriptor, const void* bytes, size_t count) {
  static auto* real = next_definition<ssize_t(int, const void*, size_t)>("write");
  const fault& f = the_fault();
  if (descriptor == STDOUT_FILENO && f.kind == "write") {
    if (bytes_written >= f.number) {
      errno = EIO;
      return -1;
    }
    if (static_cast<long long>(count) > f.number - bytes_written)
      count = static_cast<size_t>(f.number - bytes_written);
    bytes_written += static_cast<long long>(count);
  }
  return real(descriptor, bytes, count);
}

DIR* opendir(const char* path) {
  static auto* real = next_definition<DIR*(const char*)>("opendir");
  const fault& f = the_fault();
  if (f.kind == "unreadable" && std::strstr(path, f.name.c_str()) != nullptr) {
    errno = EACCES;
    return nullptr;
  }
  return real(path);
}

}  // extern "C"
