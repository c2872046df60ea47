// SPDX-License-Identifier: MIT
#include "path_windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The long form of `typed` followed by `name`, or "(refused)".
std::wstring long_form(const std::string& typed, const std::string& name) {
  const std::string path = typed + name;
  static wchar_t wide[wide_path_size];
  if (!long_form_path(path.c_str(), typed.size(), wide)) return L"(refused)";
  return wide;
}

TEST(LongFormPath, MakesEveryShapeOfDirectoryAbsoluteAndKeepsTheNameAsFound) {
  wchar_t current[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, current), 2u);
  const std::wstring here = current;  // X:\... on a drive
  const std::wstring drive = here.substr(0, 2);
  std::wstring here_slash = here;
  if (here_slash.back() != L'\\') here_slash += L'\\';
  const std::string drive_typed(1, static_cast<char>(drive[0]));
  struct {
    std::string typed, name;
    std::wstring wanted;
  } const cases[] = {
      // Drive-absolute, with either separator.
      {drive_typed + ":\\dir\\", "a.txt", L"\\\\?\\" + drive + L"\\dir\\a.txt"},
      {drive_typed + ":/dir/sub/", "a.txt", L"\\\\?\\" + drive + L"\\dir\\sub\\a.txt"},
      // Relative to the current folder, the current folder itself, and a
      // drive alone: that drive's current folder.
      {"", "a.txt", L"\\\\?\\" + here_slash + L"a.txt"},
      {"sub\\", "a.txt", L"\\\\?\\" + here_slash + L"sub\\a.txt"},
      {drive_typed + ":", "a.txt", L"\\\\?\\" + here_slash + L"a.txt"},
      // Rooted: the current drive's root.
      {"\\dir\\", "a.txt", L"\\\\?\\" + drive + L"\\dir\\a.txt"},
      // A network share.
      {"\\\\server\\share\\dir\\", "a.txt", L"\\\\?\\UNC\\server\\share\\dir\\a.txt"},
      // Already long, or a device path: as typed.
      {"\\\\?\\C:\\x\\", "a.txt", L"\\\\?\\C:\\x\\a.txt"},
      {"\\\\.\\C:\\x\\", "a.txt", L"\\\\.\\C:\\x\\a.txt"},
      // The name is not the system's to change: trailing dots and blanks,
      // a device's stem.
      {"\\dir\\", "report. ", L"\\\\?\\" + drive + L"\\dir\\report. "},
      {"\\dir\\", "con.txt", L"\\\\?\\" + drive + L"\\dir\\con.txt"},
      // Not WTF-8.
      {"\\dir\\", "\xff", L"(refused)"},
  };
  for (const auto& c : cases) EXPECT_EQ(long_form(c.typed, c.name), c.wanted) << c.typed << c.name;
}

}  // namespace
