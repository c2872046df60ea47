// SPDX-License-Identifier: MIT
// find_first / find_next on POSIX, which has no such service: the backend
// reads the directory once, keeps the names that match the pattern, sorted
// by their bytes so that two listings of the same files compare line by
// line, and hands them out one by one, each opened as it is looked at
// (found_file.h). Only this backend uses the heap, and only for those
// names.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "found_file.h"
#include "platform.h"
#include "search/dos_time.h"
#include "search/name_match.h"
#include "search/pattern.h"

namespace {

// The one search in progress: its directory, kept open so that each match
// is opened in the directory it was found in, and its matching names. A
// directory that can be searched but not read is not open: its one name
// is looked at by the path `unread_directory` and the name.
bool searching = false;
DIR* search_directory = nullptr;
std::string unread_directory;
// Each match as its kind from the directory entry, then its name and a
// NUL, back to back; the starts point at the names, in order.
std::vector<char> match_names;
std::vector<std::uint32_t> match_starts;

// What the latest match holds for stream_open.
const char* found_name = nullptr;
found_file found = {-1, 0, 0};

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

// The error code of a search with nothing (more) to find.
constexpr int no_more_files = ENOENT;

// The kinds a directory entry may give (its type is not POSIX's): where
// the system gives none, every entry is looked at.
#ifdef DT_UNKNOWN
constexpr unsigned char regular_entry = DT_REG;
bool may_be_file(unsigned char type) {
  return type == DT_REG || type == DT_LNK || type == DT_UNKNOWN;
}
unsigned char type_of(const dirent& entry) { return entry.d_type; }
#else
constexpr unsigned char regular_entry = 1;
bool may_be_file(unsigned char) { return true; }
unsigned char type_of(const dirent&) { return 0; }
#endif

void close_found() {
  if (found.descriptor >= 0) close(found.descriptor);
  found = {-1, 0, 0};
  found_name = nullptr;
}

void close_ahead() {
  for (std::size_t i = 0; i < ahead_count; ++i) {
    const int descriptor = ahead[(ahead_first + i) % ahead_depth].descriptor;
    if (descriptor >= 0) close(descriptor);
  }
  ahead_first = ahead_count = 0;
  reading_ahead = false;
}

void end_search() {
  close_found();
  close_ahead();
  if (search_directory) closedir(search_directory);
  search_directory = nullptr;
  searching = false;
  unread_directory.clear();
  std::vector<char>().swap(match_names);
  std::vector<std::uint32_t>().swap(match_starts);
}

// The first `length` bytes of a pattern, a directory as typed, as the
// system takes it: `\` made `/`, and the current directory when empty.
std::string directory_path(const char* pattern, std::size_t length) {
  if (length == 0) return ".";
  std::string directory(pattern, length);
  std::replace(directory.begin(), directory.end(), '\\', '/');
  return directory;
}

// Adds a match: its entry's kind, then its name.
void add_match(unsigned char type, const char* name) {
  match_names.push_back(static_cast<char>(type));
  match_starts.push_back(static_cast<std::uint32_t>(match_names.size()));
  match_names.insert(match_names.end(), name, name + std::strlen(name) + 1);
}

void collect_matches(const char* name_pattern) {
  while (const dirent* entry = readdir(search_directory)) {
    if (!may_be_file(type_of(*entry)) || !name_matches(name_pattern, entry->d_name)) continue;
    add_match(type_of(*entry), entry->d_name);
  }
  const char* names = match_names.data();
  std::sort(match_starts.begin(), match_starts.end(), [names](std::uint32_t a, std::uint32_t b) {
    return std::strcmp(names + a, names + b) < 0;
  });
}

const char* match_name(std::size_t number) { return match_names.data() + match_starts[number]; }

// True when the directory entry of match `number` said it was a regular
// file: then it may be opened before any other look.
bool entry_is_regular(std::size_t number) {
  return search_directory &&
         static_cast<unsigned char>(match_names[match_starts[number] - 1]) == regular_entry;
}

// Opens match `name` in the search's directory, as the stream reads it:
// never waiting on a FIFO, never taking a terminal. Returns the descriptor
// with `*status` filled, or -1 with errno set.
int open_match(const char* name, struct stat* status) {
  const int descriptor =
      openat(dirfd(search_directory), name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return -1;
  if (fstat(descriptor, status) != 0) {
    const int error = errno;
    close(descriptor);
    errno = error;
    return -1;
  }
  return descriptor;
}

// How many files may be open ahead: 16, or fewer where the process may
// hold few descriptors, so that the listing's own always has room.
std::size_t depth_allowed() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return ahead_depth;
  const rlim_t spare = limit.rlim_cur > 32 ? (limit.rlim_cur - 32) / 2 : 0;
  return spare < ahead_depth ? static_cast<std::size_t>(spare) : ahead_depth;
}

// Opens the matches after `next` (the one the listing takes next) up to the
// depth allowed, and asks for their pages. Only entries the directory says
// are regular files are opened, and only those that still are stay open.
void open_ahead(std::size_t next) {
  if (ahead_count == 0) ahead_first = next;
  while (ahead_count < ahead_allowed && ahead_first + ahead_count < match_starts.size()) {
    const std::size_t number = ahead_first + ahead_count;
    ahead_file& file = ahead[number % ahead_depth];
    file.descriptor = -1;
    if (entry_is_regular(number)) {
      file.descriptor = open_match(match_name(number), &file.status);
      if (file.descriptor < 0 && (errno == EMFILE || errno == ENFILE)) break;
      if (file.descriptor >= 0 && !S_ISREG(file.status.st_mode)) {
        close(file.descriptor);
        file.descriptor = -1;
      }
#ifdef POSIX_FADV_WILLNEED  // not every system has it (macOS has not)
      if (file.descriptor >= 0) posix_fadvise(file.descriptor, 0, 0, POSIX_FADV_WILLNEED);
#endif
    }
    ++ahead_count;
  }
}

// Takes match `number` from the files opened ahead: its descriptor, or -1
// when it was not opened ahead.
int take_ahead(std::size_t number, struct stat* status) {
  if (ahead_count == 0 || number != ahead_first) return -1;
  const ahead_file& file = ahead[number % ahead_depth];
  ++ahead_first;
  --ahead_count;
  if (file.descriptor >= 0) *status = file.status;
  return file.descriptor;
}

dos_date_time pack_modification_time(time_t modified) {
  struct tm local;
  if (!localtime_r(&modified, &local))
    return pack_dos_date_time({modified < 0 ? 0 : 1000000, 1, 1, 0, 0, 0});
  return pack_dos_date_time({local.tm_year + 1900LL, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec});
}

// Looks at a matched name without opening it: true when it is to be
// listed, with its modification time in `*modified`. Regular files, and
// links to them, are; directories, devices, FIFOs and sockets are not
// (opening a FIFO would wait for a writer). An entry that cannot be looked
// at (a dangling link, a link loop, a file removed since the directory was
// read) is listed, so that its failure to open is reported rather than
// hidden.
bool look_at(const char* name, time_t* modified) {
  struct stat status;
  const int directory = search_directory ? dirfd(search_directory) : AT_FDCWD;
  const std::string path = search_directory ? name : unread_directory + name;
  if (fstatat(directory, path.c_str(), &status, 0) == 0) {
    if (!S_ISREG(status.st_mode)) return false;
  } else if (fstatat(directory, path.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    // A name taken as typed, not read from the directory, is no match
    // when nothing is there.
    if (!search_directory) return false;
    status.st_mtime = 0;
  }
  *modified = status.st_mtime;
  return true;
}

// Looks at match `number` and, where its entry says it is a regular file,
// opens it in the same step: true when it is to be listed, with its
// modification time in `record` and what the stream takes in `found`. A
// regular file that is no longer one, or cannot be opened, is listed all
// the same, for its line to say that it cannot be opened.
bool describe_match(std::size_t number, find_record* record) {
  close_found();
  const char* name = match_name(number);
  struct stat status;
  time_t modified = 0;
  int descriptor = take_ahead(number, &status);
  if (descriptor < 0 && entry_is_regular(number)) descriptor = open_match(name, &status);
  if (descriptor >= 0) {
    if (S_ISREG(status.st_mode)) {
      found = {descriptor, status.st_size, 0};
      modified = status.st_mtime;
    } else {
      close(descriptor);
      found.error = EINVAL;
    }
  } else if (entry_is_regular(number)) {
    found.error = errno != 0 ? errno : EINVAL;
  } else if (!look_at(name, &modified)) {
    return false;
  }
  if (found.descriptor >= 0 || found.error != 0) found_name = name;
  // Whole seconds, the one spelling every POSIX system has: the packed
  // time keeps two-second steps.
  const dos_date_time stamp = pack_modification_time(modified);
  record->date = stamp.date;
  record->time = stamp.time;
  std::strcpy(record->name, name);
  return true;
}

// Takes `name`, the whole of a pattern's last component, as the one match.
void take_exact_name(const char* name) { add_match(0, name); }

}  // namespace

bool take_found_file(const char* name, found_file* file) {
  if (!found_name || std::strcmp(found_name, name) != 0) return false;
  *file = found;
  found = {-1, 0, 0};
  found_name = nullptr;
  return true;
}

void note_cold_file() {
  if (!searching || reading_ahead || !search_directory) return;
  reading_ahead = true;
  ahead_allowed = depth_allowed();
  open_ahead(next_number);
}

int find_first(const char* pattern, find_record* record) {
  end_search();
  const pattern_split split = split_pattern(pattern);
  // A drive names nothing on POSIX.
  if (split.drive_length != 0) return no_more_files;
  const std::size_t name_start = split.prefix_length;
  const char* name_pattern = pattern + name_start;
  const std::string directory = directory_path(pattern, name_start);
  search_directory = opendir(directory.c_str());
  if (search_directory) {
    if (*name_pattern != '\0') collect_matches(name_pattern);
  } else if (errno == EACCES && *name_pattern != '\0' && !has_wildcard(name_pattern)) {
    // A directory that can be searched but not read (mode 711, as many a
    // home folder) still gives a name without wildcards, as it is: the
    // names it holds, which matching without regard to case needs, are
    // out of reach.
    unread_directory = directory + "/";
    take_exact_name(name_pattern);
  } else {
    return errno ? errno : no_more_files;
  }
  searching = true;
  record->position = 0;
  return find_next(record);
}

int find_next(find_record* record) {
  while (searching && record->position < match_starts.size()) {
    const std::size_t number = record->position++;
    errno = 0;
    if (describe_match(number, record)) {
      next_number = number + 1;
      if (reading_ahead) open_ahead(next_number);
      return 0;
    }
  }
  end_search();
  return no_more_files;
}

int folder_error(const char* folder, std::size_t length) {
  DIR* directory = opendir(directory_path(folder, length).c_str());
  if (!directory) return errno;
  closedir(directory);
  return 0;
}

path_kind path_kind_of(const char* path) {
  struct stat status;
  if (stat(directory_path(path, std::strlen(path)).c_str(), &status) != 0) return path_kind::none;
  if (S_ISREG(status.st_mode)) return path_kind::file;
  if (S_ISDIR(status.st_mode)) return path_kind::folder;
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return path_kind::device;
  if (S_ISFIFO(status.st_mode)) return path_kind::fifo;
  return path_kind::other;
}
