// SPDX-License-Identifier: MIT
// find_first / find_next on POSIX, which has no such service: the backend
// reads the directory once, keeps the names that match the pattern, sorted
// by their bytes so that two listings of the same files compare line by
// line, and hands them out one by one. Only this backend uses the heap, and
// only for those names.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "hints.h"
#include "platform.h"
#include "search/dos_time.h"
#include "search/name_match.h"

namespace {

// The one search in progress: its directory, kept open so that the kind
// and time of each match are looked up in the directory it was found in
// (the listing opens it by the path it builds from the pattern), and its
// matching names. A directory
// that can be searched but not read is not open: its one name is looked at
// by the path `unread_directory` and the name.
bool searching = false;
DIR* search_directory = nullptr;
std::string unread_directory;
std::vector<char> match_names;            // NUL-terminated names, back to back
std::vector<std::uint32_t> match_starts;  // where each name begins, in order

// The error code of a search with nothing (more) to find.
constexpr int no_more_files = ENOENT;

void end_search() {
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

// Where the last component of `pattern` begins: past its last separator,
// `\` or `/`.
std::size_t last_component(const char* pattern) {
  std::size_t start = 0;
  for (std::size_t i = 0; pattern[i] != '\0'; ++i)
    if (pattern[i] == '\\' || pattern[i] == '/') start = i + 1;
  return start;
}

// Whether a directory entry can be a file to list. Types that need a look
// at the entry itself (links, or none given) are kept for that. The type
// in the entry is not POSIX's: where the system gives none, every entry is
// looked at.
bool may_be_file([[maybe_unused]] const dirent& entry) {
#ifdef DT_UNKNOWN
  return entry.d_type == DT_REG || entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN;
#else
  return true;
#endif
}

void collect_matches(const char* name_pattern) {
  while (const dirent* entry = readdir(search_directory)) {
    if (!may_be_file(*entry) || !name_matches(name_pattern, entry->d_name)) continue;
    match_starts.push_back(static_cast<std::uint32_t>(match_names.size()));
    match_names.insert(match_names.end(), entry->d_name,
                       entry->d_name + std::strlen(entry->d_name) + 1);
  }
  const char* names = match_names.data();
  std::sort(match_starts.begin(), match_starts.end(), [names](std::uint32_t a, std::uint32_t b) {
    return std::strcmp(names + a, names + b) < 0;
  });
}

dos_date_time pack_modification_time(time_t modified) {
  struct tm local;
  if (!localtime_r(&modified, &local))
    return pack_dos_date_time({modified < 0 ? 0 : 1000000, 1, 1, 0, 0, 0});
  return pack_dos_date_time({local.tm_year + 1900LL, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec});
}

// Looks at a matched name: true when it is to be listed, with its
// modification time in `record`. Regular files, and links to them, are;
// directories, devices, FIFOs and sockets are not (opening a FIFO would
// wait for a writer). An entry that cannot be looked at (a dangling link, a
// link loop, a file removed since the directory was read) is listed, so
// that its failure to open is reported rather than hidden.
bool describe_match(const char* name, find_record* record) {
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
  // Whole seconds, the one spelling every POSIX system has: the packed
  // time keeps two-second steps.
  const dos_date_time stamp = pack_modification_time(status.st_mtime);
  record->date = stamp.date;
  record->time = stamp.time;
  std::strcpy(record->name, name);
  return true;
}

// Takes `name`, the whole of a pattern's last component, as the one match.
void take_exact_name(const char* name) {
  match_starts.push_back(0);
  match_names.assign(name, name + std::strlen(name) + 1);
}

}  // namespace

int find_first(const char* pattern, find_record* record) {
  end_search();
  // A drive names nothing on POSIX.
  if (pattern[0] != '\0' && pattern[1] == ':') return no_more_files;
  const std::size_t name_start = last_component(pattern);
  const char* name_pattern = pattern + name_start;
  const std::string directory = directory_path(pattern, name_start);
  search_directory = opendir(directory.c_str());
  if (search_directory) {
    if (*name_pattern != '\0') collect_matches(name_pattern);
  } else if (errno == EACCES && *name_pattern != '\0' && !std::strpbrk(name_pattern, "*?")) {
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
    const char* name = match_names.data() + match_starts[record->position++];
    if (describe_match(name, record)) return 0;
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
