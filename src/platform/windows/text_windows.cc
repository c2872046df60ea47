#include "text_windows.h"

#include <cwchar>

bool utf8_to_wide(const char* utf8, wchar_t* wide, std::size_t size) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide,
                             static_cast<int>(size)) > 0;
}

bool wide_to_utf8(const wchar_t* wide, char* utf8, std::size_t size) {
  return WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, static_cast<int>(size), nullptr,
                             nullptr) > 0;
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
