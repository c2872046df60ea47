// SPDX-License-Identifier: MIT
// find_first / find_next on POSIX, which has no such service: the backend
// reads the directory once for the names that match the pattern
// (matches_posix.h), and hands them out one by one, each opened as it is
// looked at (find_record.h).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "folders_posix.h"
#include "local_time.h"
#include "matches_posix.h"
#include "name_list.h"
#include "paths_posix.h"
#include "platform.h"
#include "read_ahead.h"
#include "search/pattern.h"

namespace {

// The one search in progress, beside its matches (matches_posix.h): the
// path of a folder that can be searched but not read, whose one name is
// looked at by that path and the name, with the separator after it.
char unread_directory[open_path_size + 1];
std::size_t unread_length = 0;

// The descriptor of the latest match, which the search keeps until it
// moves on (find_record.h).
int found_descriptor = -1;

// Matches are looked at, not opened (search_names_only).
bool names_only = false;

// The error code of a search with nothing (more) to find.
constexpr int no_more_files = ENOENT;

void close_found() {
  if (found_descriptor >= 0) close(found_descriptor);
  found_descriptor = -1;
}

void end_search() {
  close_found();
  read_ahead_end();
  // The folder stays open for the walk, where it has been told its
  // folders.
  DIR* folder = nullptr;
  matches_end(&folder);
  if (folder && !folders_keep(folder)) closedir(folder);
  unread_length = 0;
}

// Looks at a matched name without opening it: true when it is to be
// listed, with its modification time in `*modified`. Regular files, and
// links to them, are; directories, devices, FIFOs and sockets are not
// (opening a FIFO would wait for a writer). An entry that cannot be looked
// at (a dangling link, a link loop, a file removed since the directory was
// read) is listed, so that its failure to open is reported rather than
// hidden.
bool look_at(const char* name, time_t* modified, std::int64_t* size) {
  struct stat status;
  DIR* const folder = matches_folder();
  const int directory = folder ? dirfd(folder) : AT_FDCWD;
  static char in_unread[sizeof unread_directory + find_name_size];
  const char* path = name;
  if (!folder) {
    std::memcpy(in_unread, unread_directory, unread_length);
    std::strcpy(in_unread + unread_length, name);
    path = in_unread;
  }
  if (fstatat(directory, path, &status, 0) == 0) {
    if (!S_ISREG(status.st_mode)) return false;
  } else if (fstatat(directory, path, &status, AT_SYMLINK_NOFOLLOW) != 0) {
    // A name taken as typed, not read from the directory, is no match
    // when nothing is there.
    if (!folder) return false;
    status.st_mtime = 0;
    status.st_size = 0;
  }
  *modified = status.st_mtime;
  *size = status.st_size;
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
      record->device = status.st_dev;
      record->inode = status.st_ino;
      modified = status.st_mtime;
    } else {
      close(descriptor);
      record->open_error = EINVAL;
    }
  } else if (match_is_regular(number)) {
    record->open_error = errno != 0 ? errno : EINVAL;
  } else if (!look_at(name, &modified, &record->size)) {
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

// Looks at match `number` as a search for names alone does: a regular
// file by its entry, anything else as look_at tells; no date, and its size
// only where it was looked at.
bool name_match(std::size_t number, find_record* record) {
  close_found();
  const char* name = match_name(number);
  record->descriptor = -1;
  record->open_error = 0;
  record->date = record->time = 0;
  record->size = -1;
  time_t modified;
  if (!match_is_regular(number) && !look_at(name, &modified, &record->size)) return false;
  std::strcpy(record->name, name);
  return true;
}

}  // namespace

int find_first(const char* pattern, find_record* record) {
  const folder_record* const parent = take_within();
  end_search();
  const pattern_split split = split_pattern(pattern);
  // A drive names nothing on POSIX.
  if (split.drive_length != 0) return no_more_files;
  const std::size_t name_start = split.prefix_length;
  const char* name_pattern = pattern + name_start;
  const int folder = open_folder(pattern, name_start, parent);
  DIR* const directory_read = folder >= 0 ? fdopendir(folder) : nullptr;
  if (folder >= 0 && !directory_read) close(folder);
  folders_seen(pattern, name_start, parent, nullptr);
  if (directory_read) {
    matches_begin(directory_read);
    name_list folders{};
    if (*name_pattern != '\0' && matches_collect(name_pattern, &folders))
      folders_seen(pattern, name_start, parent, &folders);
    name_list_free(&folders);
  } else if (errno == EACCES && *name_pattern != '\0' && !has_wildcard(name_pattern)) {
    // A directory that can be searched but not read (mode 711, as many a
    // home folder) still gives a name without wildcards, as it is: the
    // names it holds, which matching without regard to case needs, are
    // out of reach.
    const char* directory = folder_path(pattern, name_start);
    if (!directory) return ENAMETOOLONG;
    unread_length = std::strlen(directory);
    std::memcpy(unread_directory, directory, unread_length);
    unread_directory[unread_length++] = '/';
    matches_begin(nullptr);
    match_name_as_typed(name_pattern);
  } else {
    return errno ? errno : no_more_files;
  }
  record->position = 0;
  return find_next(record);
}

int find_next(find_record* record) {
  while (record->position < match_count()) {
    const std::size_t number = record->position++;
    errno = 0;
    if (names_only && name_match(number, record)) return 0;
    if (!names_only && describe_match(number, record)) {
      read_ahead_from(number + 1);
      return 0;
    }
  }
  end_search();
  return no_more_files;
}

std::uint64_t found_size(const find_record& record) {
  return record.size >= 0 && (record.descriptor >= 0 || names_only)
             ? static_cast<std::uint64_t>(record.size)
             : unknown_size;
}

void search_names_only(bool on) { names_only = on; }
