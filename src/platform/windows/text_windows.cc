#include "text_windows.h"

#include <cstring>
#include <cwchar>

bool utf8_to_wide(const char* utf8, wchar_t* wide, std::size_t size) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide,
                             static_cast<int>(size)) > 0;
}

bool wide_to_utf8(const wchar_t* wide, char* utf8, std::size_t size) {
  return WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, static_cast<int>(size), nullptr, nullptr) >
         0;
}

bool utf8_to_wide_path(const char* utf8, wchar_t* wide) {
  static wchar_t typed[wide_path_size];
  if (!utf8_to_wide(utf8, typed, wide_path_size)) return false;
  // Short paths, and those already in the long form, go as they are, so
  // that the system reads them as typed.
  if (std::wcslen(typed) < MAX_PATH - 12 || std::wcsncmp(typed, L"\\\\?\\", 4) == 0) {
    std::wcscpy(wide, typed);
    return true;
  }
  // The long form takes no relative parts and no `/`: the full path has
  // neither. A UNC path \\server\share\... becomes \\?\UNC\server\share\...
  static wchar_t full[wide_path_size];
  const DWORD length = GetFullPathNameW(typed, wide_path_size, full, nullptr);
  if (length == 0 || length >= wide_path_size - 8) return false;
  const bool unc = full[0] == L'\\' && full[1] == L'\\';
  std::wcscpy(wide, unc ? L"\\\\?\\UNC\\" : L"\\\\?\\");
  std::wcscat(wide, unc ? full + 2 : full);
  return true;
}

namespace {

bool starts_with(const wchar_t* text, const wchar_t* start) {
  return std::wcsncmp(text, start, std::wcslen(start)) == 0;
}

// Turns `count` bytes of UTF-8 into UTF-16 in `wide` (room for `size`
// units), terminated. Returns the units written before the terminator, or
// -1 when they do not fit or are not UTF-8.
int utf8_part_to_wide(const char* utf8, std::size_t count, wchar_t* wide, std::size_t size) {
  if (count == 0) {
    wide[0] = L'\0';
    return 0;
  }
  const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8,
                                        static_cast<int>(count), wide, static_cast<int>(size - 1));
  if (units <= 0) return -1;
  wide[units] = L'\0';
  return units;
}

// Makes the typed directory `typed` absolute in `full`, ending in `\`,
// in the long form. Returns the units written, or -1.
int absolute_directory(const wchar_t* typed, wchar_t* full) {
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
  std::size_t end = std::wcslen(full);
  if (full[end - 1] != L'\\') {
    full[end++] = L'\\';
    full[end] = L'\0';
  }
  return static_cast<int>(end);
}

}  // namespace

bool open_path_to_wide(const char* path, std::size_t typed_length, wchar_t* wide) {
  static wchar_t typed[wide_path_size];
  if (utf8_part_to_wide(path, typed_length, typed, wide_path_size) < 0) return false;
  const int directory_units = absolute_directory(typed, wide);
  if (directory_units < 0) return false;
  const char* name = path + typed_length;
  return utf8_part_to_wide(name, std::strlen(name), wide + directory_units,
                           wide_path_size - static_cast<std::size_t>(directory_units)) >= 0;
}
