// SPDX-License-Identifier: MIT
#include "path_windows.h"

#include <cstring>
#include <cwchar>

#include "wtf8.h"

namespace {

bool starts_with(const wchar_t* text, const wchar_t* start) {
  return std::wcsncmp(text, start, std::wcslen(start)) == 0;
}

// Makes the typed path `typed` absolute in `full`, in the long form.
// Returns the units written, or -1.
int absolute_path(const wchar_t* typed, wchar_t* full) {
  // A path already in a form the system does not rewrite stays as typed.
  if (starts_with(typed, L"\\\\?\\")) {
    std::wcscpy(full, typed);
    return static_cast<int>(std::wcslen(full));
  }
  static wchar_t absolute[wide_path_size];
  // A bare pattern searches the current folder; a drive alone (C:), that
  // drive's current folder.
  const DWORD length =
      GetFullPathNameW(typed[0] != L'\0' ? typed : L".", wide_path_size, absolute, nullptr);
  if (length == 0 || length >= wide_path_size - 16) return -1;
  if (starts_with(absolute, L"\\\\.\\") || starts_with(absolute, L"\\\\?\\"))
    std::wcscpy(full, absolute);
  else if (starts_with(absolute, L"\\\\"))
    std::wcscat(std::wcscpy(full, L"\\\\?\\UNC\\"), absolute + 2);
  else
    std::wcscat(std::wcscpy(full, L"\\\\?\\"), absolute);
  return static_cast<int>(std::wcslen(full));
}

// Makes the typed directory `typed` absolute in `full`, ending in `\`,
// in the long form. Returns the units written, or -1.
int absolute_directory(const wchar_t* typed, wchar_t* full) {
  if (absolute_path(typed, full) < 0) return -1;
  std::size_t end = std::wcslen(full);
  if (full[end - 1] != L'\\') {
    full[end++] = L'\\';
    full[end] = L'\0';
  }
  return static_cast<int>(end);
}

}  // namespace

bool long_form_path(const char* path, std::size_t typed_length, wchar_t* wide) {
  static wchar_t typed[wide_path_size];
  if (wtf8_to_wide(path, typed_length, typed, wide_path_size) < 0) return false;
  const int directory_units = absolute_directory(typed, wide);
  if (directory_units < 0) return false;
  const char* name = path + typed_length;
  return wtf8_to_wide(name, std::strlen(name), wide + directory_units,
                      wide_path_size - static_cast<std::size_t>(directory_units)) >= 0;
}

bool typed_path(const char* path, wchar_t* wide) {
  static wchar_t typed[wide_path_size];
  return wtf8_to_wide(path, std::strlen(path), typed, wide_path_size) >= 0 &&
         absolute_path(typed, wide) >= 0;
}
