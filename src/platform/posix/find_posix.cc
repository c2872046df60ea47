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

#include "platform.h"
#include "search/dos_time.h"
#include "search/name_match.h"

namespace {

// The one search in progress: its directory, kept open so that each match
// is looked at where it was found, and its matching names.
DIR* search_directory = nullptr;
std::vector<char> match_names;            // NUL-terminated names, back to back
std::vector<std::uint32_t> match_starts;  // where each name begins, in order

// The error code of a search with nothing (more) to find.
constexpr int no_more_files = ENOENT;

void end_search() {
  if (search_directory) closedir(search_directory);
  search_directory = nullptr;
  std::vector<char>().swap(match_names);
  std::vector<std::uint32_t>().swap(match_starts);
}

// Opens the directory that `pattern` names before its last separator (the
// current one when it names none) and returns the last component through
// `name_pattern`. Both `\` and `/` separate; the directory is opened with
// `/` alone. Returns null when it cannot be opened.
DIR* open_pattern_directory(const char* pattern, const char** name_pattern) {
  const char* last_separator = nullptr;
  for (const char* p = pattern; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/') last_separator = p;
  if (!last_separator) {
    *name_pattern = pattern;
    return opendir(".");
  }
  *name_pattern = last_separator + 1;
  std::string directory(pattern, last_separator + 1);
  std::replace(directory.begin(), directory.end(), '\\', '/');
  return opendir(directory.c_str());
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
  const int directory = dirfd(search_directory);
  if (fstatat(directory, name, &status, 0) == 0) {
    if (!S_ISREG(status.st_mode)) return false;
  } else if (fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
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

}  // namespace

int find_first(const char* pattern, find_record* record) {
  end_search();
  // A drive names nothing on POSIX.
  if (pattern[0] != '\0' && pattern[1] == ':') return no_more_files;
  const char* name_pattern = nullptr;
  search_directory = open_pattern_directory(pattern, &name_pattern);
  if (!search_directory) return errno ? errno : no_more_files;
  if (*name_pattern != '\0') collect_matches(name_pattern);
  record->position = 0;
  return find_next(record);
}

int find_next(find_record* record) {
  while (search_directory && record->position < match_starts.size()) {
    const char* name = match_names.data() + match_starts[record->position++];
    if (describe_match(name, record)) return 0;
  }
  end_search();
  return no_more_files;
}
