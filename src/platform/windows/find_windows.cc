// SPDX-License-Identifier: MIT
// find_first / find_next on Windows, over the system's own search, which
// kept MS-DOS's: the system decides what matches (wildcards, case, short
// names) and in what order.
#include "platform.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

#include "path_windows.h"
#include "search/dos_time.h"
#include "search/pattern.h"
#include "wtf8.h"

namespace {

// The system's rule for local time in `year`: the offsets and the dates
// of daylight saving time as they stood then, not as they stand today.
// Returns null when the system has no rule for the year; then today's
// applies. The last year asked is kept: a folder's files are mostly of a
// few years.
const TIME_ZONE_INFORMATION* zone_rule_for(WORD year) {
  static DYNAMIC_TIME_ZONE_INFORMATION zone;
  static bool zone_known = false;
  static TIME_ZONE_INFORMATION rule;
  static WORD rule_year = 0;
  static bool rule_known = false;
  if (!zone_known) {
    zone_known = true;
    if (GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return nullptr;
  }
  if (year != rule_year) {
    rule_year = year;
    rule_known = GetTimeZoneInformationForYear(year, &zone, &rule) != 0;
  }
  return rule_known ? &rule : nullptr;
}

}  // namespace

// In local time as it stood on that date (its daylight saving time, not
// today's). The rule is the one of the UTC year: no zone changes its
// clocks at the turn of a year.
dos_date_time pack_last_write(const FILETIME& written) {
  SYSTEMTIME utc, local;
  if (!FileTimeToSystemTime(&written, &utc) ||
      !SystemTimeToTzSpecificLocalTime(zone_rule_for(utc.wYear), &utc, &local))
    // Only times past the year 30827 fail: they clamp to the latest.
    return pack_dos_date_time({1000000, 1, 1, 0, 0, 0});
  return pack_dos_date_time(
      {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond});
}

namespace {

// True when the entry is to be listed: files, hidden and system ones too;
// not directories.
bool is_listed(const WIN32_FIND_DATAW& entry) {
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Closes the search once the system has found no more, and returns why.
int end_search(find_record* record) {
  const DWORD error = GetLastError();
  FindClose(static_cast<HANDLE>(record->handle));
  record->handle = INVALID_HANDLE_VALUE;
  return error != 0 ? static_cast<int>(error) : ERROR_NO_MORE_FILES;
}

// Fills `record` from `entry` and the entries after it: the first one
// that is listed. Returns 0, or the error code once none is left, which
// also ends the search.
int take_first_listed(find_record* record, WIN32_FIND_DATAW* entry) {
  const HANDLE search = static_cast<HANDLE>(record->handle);
  do {
    // A name that cannot be spelt in the record is skipped; every name
    // the system returns fits, as the record's size allows for it.
    if (is_listed(*entry) && wide_to_wtf8(entry->cFileName, record->name, find_name_size)) {
      const dos_date_time stamp = pack_last_write(entry->ftLastWriteTime);
      record->date = stamp.date;
      record->time = stamp.time;
      record->size = (std::uint64_t{entry->nFileSizeHigh} << 32) | entry->nFileSizeLow;
      return 0;
    }
  } while (FindNextFileW(search, entry));
  return end_search(record);
}

// Starts the system's search for every entry of the folder the first
// `length` bytes of `folder` name, in its long form as the file search
// goes. Returns the search, or INVALID_HANDLE_VALUE with the system's
// last error set.
HANDLE find_every_entry(const char* folder, std::size_t length, WIN32_FIND_DATAW* entry) {
  static char pattern[open_path_size];
  static wchar_t wide_pattern[wide_path_size];
  if (length + 2 > sizeof pattern) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return INVALID_HANDLE_VALUE;
  }
  std::memcpy(pattern, folder, length);
  std::memcpy(pattern + length, "*", 2);
  if (!long_form_path(pattern, length, wide_pattern)) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  return FindFirstFileW(wide_pattern, entry);
}

}  // namespace

int find_first(const char* pattern, find_record* record) {
  // The search goes in the long form, as the open does: in the ordinary
  // form a last component such as con.txt names the device, and the
  // search would return a stub of it, not the file.
  static wchar_t wide_pattern[wide_path_size];
  if (!long_form_path(pattern, split_pattern(pattern).prefix_length, wide_pattern))
    return ERROR_INVALID_NAME;
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW(wide_pattern, &entry);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error != 0 ? static_cast<int>(error) : ERROR_FILE_NOT_FOUND;
  }
  record->handle = search;
  return take_first_listed(record, &entry);
}

int find_next(find_record* record) {
  WIN32_FIND_DATAW entry;
  if (!FindNextFileW(static_cast<HANDLE>(record->handle), &entry)) return end_search(record);
  return take_first_listed(record, &entry);
}

int folder_error(const char* folder, std::size_t length) {
  WIN32_FIND_DATAW entry;
  const HANDLE search = find_every_entry(folder, length, &entry);
  if (search != INVALID_HANDLE_VALUE) {
    FindClose(search);
    return 0;
  }
  const DWORD error = GetLastError();
  // A folder with no entry at all, as a drive's root can be.
  return error == ERROR_FILE_NOT_FOUND ? 0 : static_cast<int>(error);
}

path_kind path_kind_of(const char* path) {
  // A device's name (NUL, CON, COM1, nul.txt) is a device wherever it is
  // typed: the system's own path rules say so, and the search never finds
  // one.
  static wchar_t typed[wide_path_size], full[wide_path_size];
  if (wtf8_to_wide(path, std::strlen(path), typed, wide_path_size) >= 0 &&
      GetFullPathNameW(typed, wide_path_size, full, nullptr) != 0 &&
      std::wcsncmp(full, L"\\\\.\\", 4) == 0)
    return path_kind::device;
  if (!long_form_path(path, std::strlen(path), typed)) return path_kind::none;
  const DWORD attributes = GetFileAttributesW(typed);
  if (attributes == INVALID_FILE_ATTRIBUTES) return path_kind::none;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? path_kind::folder : path_kind::file;
}

namespace {

// True when the entry is a folder the walk goes into: not `.` or `..`,
// and no reparse point (a link or a junction), which it never follows.
bool is_walked(const WIN32_FIND_DATAW& entry) {
  const DWORD attributes = entry.dwFileAttributes;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    return false;
  const wchar_t* name = entry.cFileName;
  return !(name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0)));
}

// Fills `record` from `entry` and the entries after it: the first folder
// walked into. Returns false, and ends the search, once none is left.
bool take_first_folder(folder_record* record, WIN32_FIND_DATAW* entry) {
  const HANDLE search = static_cast<HANDLE>(record->handle);
  do {
    if (is_walked(*entry) && wide_to_wtf8(entry->cFileName, record->name, find_name_size))
      return true;
  } while (FindNextFileW(search, entry));
  folder_end(record);
  return false;
}

}  // namespace

// Windows keeps no folder open for a search: each is searched by its path.
void search_within(const folder_record*) {}

folder_search folder_first(const char* folder, std::size_t length, const folder_record*,
                           folder_record* record) {
  WIN32_FIND_DATAW entry;
  const HANDLE search = find_every_entry(folder, length, &entry);
  if (search == INVALID_HANDLE_VALUE)
    return GetLastError() == ERROR_FILE_NOT_FOUND ? folder_search::none : folder_search::unreadable;
  record->handle = search;
  return take_first_folder(record, &entry) ? folder_search::found : folder_search::none;
}

bool folder_next(folder_record* record) {
  WIN32_FIND_DATAW entry;
  if (!FindNextFileW(static_cast<HANDLE>(record->handle), &entry)) {
    folder_end(record);
    return false;
  }
  return take_first_folder(record, &entry);
}

void folder_end(folder_record* record) {
  if (record->handle != INVALID_HANDLE_VALUE) FindClose(static_cast<HANDLE>(record->handle));
  record->handle = INVALID_HANDLE_VALUE;
}

std::uint64_t found_size(const find_record& record) { return record.size; }

// The system's search opens no file.
void search_names_only(bool) {}
