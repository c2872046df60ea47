// SPDX-License-Identifier: MIT
// find_first / find_next on POSIX, which has no such service: the backend
// reads the directory once, keeps the names that match the pattern, sorted
// by their bytes so that two listings of the same files compare line by
// line, and hands them out one by one, each opened as it is looked at
// (find_record.h). Only this backend uses the heap, and only for those
// names.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "linux.h"
#include "local_time.h"
#include "platform.h"
#include "search/name_match.h"
#include "search/pattern.h"
#include "search_posix.h"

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

// The descriptor of the latest match, which the search keeps until it
// moves on (find_record.h).
int found_descriptor = -1;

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
  if (found_descriptor >= 0) close(found_descriptor);
  found_descriptor = -1;
}

void end_search() {
  close_found();
  read_ahead_end();
  if (search_directory) closedir(search_directory);
  search_directory = nullptr;
  searching = false;
  unread_directory.clear();
  std::vector<char>().swap(match_names);
  std::vector<std::uint32_t>().swap(match_starts);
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
// modification time and what the stream takes in `record`. A regular file
// that is no longer one, or cannot be opened, is listed all the same, for
// its line to say that it cannot be opened.
bool describe_match(std::size_t number, find_record* record) {
  close_found();
  const char* name = match_name(number);
  struct stat status;
  time_t modified = 0;
  record->descriptor = -1;
  record->open_error = 0;
  record->size = 0;
  int descriptor = take_ahead(number, &status);
  if (descriptor < 0 && match_is_regular(number)) descriptor = open_match(number, &status);
  if (descriptor >= 0) {
    if (S_ISREG(status.st_mode)) {
      found_descriptor = record->descriptor = descriptor;
      record->size = status.st_size;
      modified = status.st_mtime;
    } else {
      close(descriptor);
      record->open_error = EINVAL;
    }
  } else if (match_is_regular(number)) {
    record->open_error = errno != 0 ? errno : EINVAL;
  } else if (!look_at(name, &modified)) {
    return false;
  }
  // Whole seconds, the one spelling every POSIX system has: the packed
  // time keeps two-second steps.
  const dos_date_time stamp = pack_local_time(modified);
  record->date = stamp.date;
  record->time = stamp.time;
  std::strcpy(record->name, name);
  return true;
}

// Takes `name`, the whole of a pattern's last component, as the one match.
void take_exact_name(const char* name) { add_match(0, name); }

}  // namespace

std::string folder_path(const char* pattern, std::size_t length) {
  if (length == 0) return ".";
  std::string folder(pattern, length);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  return folder;
}

std::size_t match_count() { return searching ? match_starts.size() : 0; }

bool match_is_regular(std::size_t number) {
  return search_directory &&
         static_cast<unsigned char>(match_names[match_starts[number] - 1]) == regular_entry;
}

int open_match(std::size_t number, struct stat* status) {
  const int descriptor = openat(dirfd(search_directory), match_name(number),
                                O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return -1;
  if (fstat(descriptor, status) != 0) {
    const int error = errno;
    close(descriptor);
    errno = error;
    return -1;
  }
  return descriptor;
}

int find_first(const char* pattern, find_record* record) {
  end_search();
  const pattern_split split = split_pattern(pattern);
  // A drive names nothing on POSIX.
  if (split.drive_length != 0) return no_more_files;
  const std::size_t name_start = split.prefix_length;
  const char* name_pattern = pattern + name_start;
  const std::string directory = folder_path(pattern, name_start);
  const int folder = open_folder(pattern, name_start);
  search_directory = folder >= 0 ? fdopendir(folder) : nullptr;
  if (folder >= 0 && !search_directory) close(folder);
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
      read_ahead_from(number + 1);
      return 0;
    }
  }
  end_search();
  return no_more_files;
}
