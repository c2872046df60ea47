// SPDX-License-Identifier: MIT
// zeplorn.exe end to end on Windows (and under Wine): fixture folders made
// with the system's own calls, the program run as a child process with its
// output caught in files. The system decides the order of the names, so
// file lines are compared as a set.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "listing_heading.h"
#include "patterned_bytes.h"

namespace {

namespace fs = std::filesystem;

std::string utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
  return result;
}

// Removes `path`, a folder in the long form (\\?\...), and everything in
// it, read-only files and paths past 260 characters included.
void remove_tree(const std::wstring& path) {
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        remove_tree(child);
      else
        DeleteFileW(child.c_str());
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  RemoveDirectoryW(path.c_str());
}

// A fresh folder under the system's temporary folder, removed with what
// it holds when the object goes.
class temp_folder {
 public:
  temp_folder() {
    wchar_t name[MAX_PATH];
    GetTempFileNameW(fs::temp_directory_path().c_str(), L"zep", 0, name);
    path_ = name;
    fs::remove(path_);
    fs::create_directory(path_);
  }
  ~temp_folder() { remove_tree(L"\\\\?\\" + path_.wstring()); }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / wide(name); }

 private:
  fs::path path_;
};

// 1991-03-15 14:05:30 UTC unless given otherwise.
FILETIME file_time(WORD year = 1991, WORD month = 3, WORD day = 15, WORD hours = 14,
                   WORD minutes = 5, WORD seconds = 30) {
  const SYSTEMTIME moment{year, month, 0, day, hours, minutes, seconds, 0};
  FILETIME time;
  SystemTimeToFileTime(&moment, &time);
  return time;
}

void write_file(const fs::path& path, const std::string& contents, FILETIME written = file_time(),
                DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD done = 0;
  ASSERT_TRUE(
      WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &done, nullptr));
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
  CloseHandle(file);
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), attributes));
}

struct program_result {
  DWORD status = 0;
  std::string out;
  std::string err;
};

std::string read_whole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

HANDLE inheritable_file(const fs::path& path, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs zeplorn.exe with `arguments` (a command line, as typed) in
// `directory`, its standard output going to `output` (a file of the
// caller's, or one of our own when empty).
program_result run_zeplorn(const std::string& arguments, const fs::path& directory,
                           const fs::path& output = {}) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const fs::path program = fs::path(self).parent_path() / ZEPLORN_BINARY;
  temp_folder caught;
  const fs::path out_path = output.empty() ? caught.path() / L"out" : output;
  const HANDLE out = inheritable_file(out_path, output.empty() ? CREATE_ALWAYS : OPEN_EXISTING);
  const HANDLE err = inheritable_file(caught.path() / L"err", CREATE_ALWAYS);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  std::wstring command = L"\"" + program.wstring() + L"\"";
  if (!arguments.empty()) command += L" " + wide(arguments);
  PROCESS_INFORMATION process{};
  program_result result;
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      directory.c_str(), &startup, &process)) {
    ADD_FAILURE() << "cannot start " << program;
  } else {
    WaitForSingleObject(process.hProcess, 60000);
    GetExitCodeProcess(process.hProcess, &result.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out);
  CloseHandle(err);
  if (output.empty()) result.out = read_whole(out_path);
  result.err = read_whole(caught.path() / L"err");
  return result;
}

// The heading as the Windows build ends its lines.
const std::string crlf_heading = with_crlf(heading);

// The lines of `output` after `head`, which it must begin with, as a set.
std::multiset<std::string> file_lines(const std::string& output, const std::string& head) {
  EXPECT_EQ(output.substr(0, head.size()), head);
  std::multiset<std::string> lines;
  for (std::size_t start = head.size(); start < output.size();) {
    std::size_t end = output.find('\n', start);
    end = end == std::string::npos ? output.size() : end + 1;
    lines.insert(output.substr(start, end - start));
    start = end;
  }
  return lines;
}

// The line of a 3-byte file holding abc, written at the usual time, its
// name shown as `name`, which fills `columns` columns.
std::string abc_line(const std::string& name, std::size_t columns) {
  const std::string padding(columns < 12 ? 12 - columns : 0, ' ');
  return name + padding + "           3  03-15-91  14:05.30  0x352441C2\r\n";
}

// The same, for an ASCII name.
std::string abc_line(const std::string& name) { return abc_line(name, name.size()); }

TEST(WindowsUsage, AnyArgumentCountButOnePrintsOnlyTheUsageLine) {
  temp_folder folder;
  for (const char* arguments : {"", "*.* *.*"}) {
    const program_result result = run_zeplorn(arguments, folder.path());
    EXPECT_EQ(result.status, 2u) << arguments;
    EXPECT_EQ(result.out, "Usage: ZEPLORN [filename]\r\n") << arguments;
  }
}

TEST(WindowsListing, FilesOfEveryKindOfLengthWithCrLfLineEnds) {
  temp_folder folder;
  write_file(folder / "ABC.TXT", "abc");
  write_file(folder / "EMPTY", "", file_time(1980, 1, 1, 0, 0, 0));
  write_file(folder / "BLOCK.BIN", patterned_bytes(20480), file_time(2024, 2, 29, 23, 59, 58));
  write_file(folder / "BLOCK1.BIN", patterned_bytes(20481), file_time(1979, 6, 1, 12, 0, 0));
  const program_result result = run_zeplorn("*.*", folder.path());
  EXPECT_EQ(result.status, 0u);
  EXPECT_EQ(
      file_lines(result.out, crlf_heading),
      (std::multiset<std::string>{"ABC.TXT                3  03-15-91  14:05.30  0x352441C2\r\n",
                                  "EMPTY                  0  01-01-80  00:00.00  0x00000000\r\n",
                                  "BLOCK.BIN          20480  02-29-24  23:59.58  0xB30551BA\r\n",
                                  "BLOCK1.BIN         20481  01-01-80  00:00.00  0x600CE1F4\r\n"}));
}

TEST(WindowsListing, TheSystemMatchesHiddenAndReadOnlyFilesButNoDirectories) {
  temp_folder folder;
  write_file(folder / "a.txt", "abc");
  write_file(folder / "hidden.txt", "abc", file_time(), FILE_ATTRIBUTE_HIDDEN);
  write_file(folder / "readonly.txt", "abc", file_time(), FILE_ATTRIBUTE_READONLY);
  write_file(folder / "other.dat", "abc");
  fs::create_directory(folder / "sub.txt");
  const program_result result = run_zeplorn("*.TXT", folder.path());
  EXPECT_EQ(result.status, 0u);
  EXPECT_EQ(file_lines(result.out, crlf_heading),
            (std::multiset<std::string>{abc_line("a.txt"), abc_line("hidden.txt"),
                                        abc_line("readonly.txt")}));
}

TEST(WindowsListing, DriveLettersAndAbsolutePathsOpenTheFilesTheyName) {
  temp_folder folder;
  write_file(folder / "ABC.TXT", "abc");
  fs::create_directory(folder / "SRC");
  write_file(folder / "SRC" / "A.C", "abc");
  const std::string absolute = utf8(folder.path().wstring());
  const std::string drive = absolute.substr(0, 2);
  const std::string line = abc_line("A.C");
  struct {
    std::string pattern, listing_for;
  } const cases[] = {
      {absolute + "\\SRC\\*.C", absolute + "\\SRC\\"},
      {absolute + "/SRC/*.C", absolute + "/SRC/"},
      {drive + "SRC\\*.C", drive + "SRC\\"},  // drive-relative: the drive's current folder
      {drive + "*.C", ""},
  };
  for (const auto& c : cases) {
    // The drive's current folder is the one the program starts in, or SRC.
    const fs::path start = c.listing_for.empty() ? folder.path() / "SRC" : folder.path();
    const program_result result = run_zeplorn("\"" + c.pattern + "\"", start);
    EXPECT_EQ(result.status, 0u) << c.pattern;
    const std::string head = c.listing_for.empty()
                                 ? crlf_heading
                                 : "Listing for " + c.listing_for + "\r\n" + crlf_heading;
    EXPECT_EQ(file_lines(result.out, head), std::multiset<std::string>{line}) << c.pattern;
  }
}

TEST(WindowsListing, NamesOutsideAsciiAreFoundOpenedAndPrintedInUtf8) {
  temp_folder folder;
  struct {
    std::string name, shown;
    std::size_t columns;
  } const cases[] = {
      {"\xC3\xBCn\xC3\xAF"
       "c\xC3\xB6"
       "d\xC3\xA9.txt",
       "\xC3\xBCn\xC3\xAF"
       "c\xC3\xB6"
       "d\xC3\xA9.txt",
       11},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", 10},
      {"\xF0\x9F\x98\x80.txt", "\xF0\x9F\x98\x80.txt", 6},
      {"rtl\xE2\x80\xAEtxt.exe", "rtl?txt.exe", 11},
      {"zw\xE2\x80\x8Bsp.txt", "zw?sp.txt", 9},
  };
  std::multiset<std::string> expected;
  for (const auto& c : cases) {
    write_file(folder / c.name, "abc");
    expected.insert(abc_line(c.shown, c.columns));
  }
  const program_result all = run_zeplorn("*", folder.path());
  EXPECT_EQ(all.status, 0u);
  EXPECT_EQ(file_lines(all.out, crlf_heading), expected);

  // A pattern outside ASCII reaches the search intact.
  const program_result some = run_zeplorn("\xE6\x97\xA5*", folder.path());
  EXPECT_EQ(file_lines(some.out, crlf_heading),
            std::multiset<std::string>{abc_line(cases[1].shown, cases[1].columns)});
}

TEST(WindowsHints, SayWhyNothingWasListedOnStandardError) {
  temp_folder folder;
  write_file(folder / "a.txt", "abc");
  write_file(folder / "f", "abc");
  fs::create_directory(folder / "sub");
  fs::create_directory(folder / "my dir");
  const std::string usage = "Usage: ZEPLORN [filename]\r\n";
  const std::string options =
      " matched no file; zeplorn takes one file pattern and no options: see the README\r\n";
  struct {
    const char* arguments;
    std::string out;
    DWORD status;
    std::string err;  // the system's reason, where it has one, left out
  } const cases[] = {
      {"a.txt b.txt", usage, 2, "zeplorn: 2 arguments, but one pattern is taken\r\n"},
      {"sub", crlf_heading, 0, "zeplorn: sub is a folder; to list its files: zeplorn sub\\*\r\n"},
      {"subb\\*", "Listing for subb\\\r\n" + crlf_heading, 0, "zeplorn: can't search subb\\: "},
      {"f\\*", "Listing for f\\\r\n" + crlf_heading, 0, "zeplorn: can't search f\\: "},
      // A drive that is not there: one colon, then the reason.
      {"Q:*", crlf_heading, 0, "zeplorn: can't search drive Q: "},
      {"--help", crlf_heading, 0, "zeplorn: --help" + options},
      {"/?", "Listing for /\r\n" + crlf_heading, 0, "zeplorn: /?" + options},
      // A bare drive: its current folder, not its root.
      {"Z:", crlf_heading, 0, "zeplorn: Z: is a folder; to list its files: zeplorn Z:*\r\n"},
      // cmd.exe passes single quotes on.
      {"'*.*'", crlf_heading, 0,
       "zeplorn: this shell passes quotes on to the program; without them: zeplorn *.*\r\n"},
      // A lone quote is a name like any other, with no hint; a folder with a blank is
      // quoted as cmd.exe reads it.
      {"'", crlf_heading, 0, ""},
      {"\"my dir\"", crlf_heading, 0,
       "zeplorn: my dir is a folder; to list its files: zeplorn \"my dir\\*\"\r\n"},
      {"", usage, 2, ""},
      {"*.none", crlf_heading, 0, ""},
      {"a.txt", crlf_heading + abc_line("a.txt"), 0, ""},
  };
  for (const auto& c : cases) {
    const program_result result = run_zeplorn(c.arguments, folder.path());
    EXPECT_EQ(result.out, c.out) << c.arguments;
    EXPECT_EQ(result.status, c.status) << c.arguments;
    EXPECT_TRUE(result.err.starts_with(c.err)) << c.arguments << ": " << result.err;
    // One line, or none.
    EXPECT_EQ(result.err.find('\n'), result.err.empty() ? std::string::npos : result.err.size() - 1)
        << c.arguments << ": " << result.err;
  }
}

TEST(WindowsListing, AFileAnotherProgramHoldsOpenForWritingIsStillListed) {
  temp_folder folder;
  write_file(folder / "busy.txt", "abc");
  const HANDLE busy = CreateFileW((folder / "busy.txt").c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(busy, INVALID_HANDLE_VALUE);
  const program_result result = run_zeplorn("*.*", folder.path());
  CloseHandle(busy);
  EXPECT_EQ(file_lines(result.out, crlf_heading), std::multiset<std::string>{abc_line("busy.txt")});
}

// The CRC-32 of patterned_bytes(n) for n = 11 to 24, by zlib's crc32: the
// files of the tests below are 11 to 24 bytes long.
constexpr std::uint32_t patterned_checksums[] = {
    0x12A86B05, 0xC911E29D, 0xA97AD5C1, 0xB21B1B8D, 0x7C619EDC, 0x191F3D9F, 0x7BA75EE3,
    0x5BAA6333, 0xF736974E, 0xA0F2BE9F, 0xCF150D57, 0x3EAE08A6, 0x6337A8A1, 0xA20B2CAA};

// The line of a file of `length` patterned bytes, 11 to 24, written at the
// usual time.
std::string patterned_line(const std::string& name, std::size_t length) {
  char figures[64];
  std::snprintf(figures, sizeof figures, "  %10zu  03-15-91  14:05.30  0x%08X\r\n", length,
                static_cast<unsigned>(patterned_checksums[length - 11]));
  return name + std::string(name.size() < 12 ? 12 - name.size() : 0, ' ') + figures;
}

TEST(WindowsListing, NamesThePathRulesWouldChangeGetTheirOwnFigures) {
  // Trailing dots and blanks, beside a sibling they would become, and
  // alone; names the system reserves for devices. Each is a file of its
  // own length, made by the long form that no rule rewrites.
  const std::string names[] = {"report.txt", "report.txt.", "report.txt ", "dup",   "dup.",
                               "alone.",     "trail ",      "con.txt",     "aux.c", "nul",
                               "prn",        "com1.log",    "lpt1.txt",    "CONIN$"};
  temp_folder folder;
  std::multiset<std::string> expected;
  std::size_t length = 10;
  for (const std::string& name : names) {
    write_file(L"\\\\?\\" + (folder / name).wstring(), patterned_bytes(++length));
    expected.insert(patterned_line(name, length));
  }
  const program_result result = run_zeplorn("*", folder.path());
  EXPECT_EQ(result.status, 0u);
  EXPECT_EQ(file_lines(result.out, crlf_heading), expected);
}

TEST(WindowsListing, APatternNamingAFileWithADeviceStemListsThatFile) {
  temp_folder folder;
  fs::create_directory(folder / "sub");
  const std::string names[] = {"con.txt",  "prn.log",  "aux.c",
                               "com1.log", "LPT1.txt", "sub\\nul.txt"};
  std::size_t length = 10;
  for (const std::string& name : names)
    write_file(L"\\\\?\\" + (folder / name).wstring(), patterned_bytes(++length));
  // The device's own name beside them, as a file: its figures are not theirs.
  write_file(L"\\\\?\\" + (folder / "con").wstring(), "c");
  length = 10;
  for (const std::string& name : names) {
    const std::size_t slash = name.find('\\');
    const std::string bare = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::string head =
        slash == std::string::npos
            ? crlf_heading
            : "Listing for " + name.substr(0, slash + 1) + "\r\n" + crlf_heading;
    const program_result result = run_zeplorn(name, folder.path());
    EXPECT_EQ(result.status, 0u) << name;
    EXPECT_EQ(file_lines(result.out, head),
              std::multiset<std::string>{patterned_line(bare, ++length)})
        << name;
  }
}

TEST(WindowsListing, DevicesNamedByThePatternAreNeverRead) {
  temp_folder folder;
  for (const std::string pattern : {"NUL", "CON", "COM1", "CONIN$", "nul.txt"}) {
    const program_result result = run_zeplorn(pattern, folder.path());
    EXPECT_EQ(result.status, 0u) << pattern;
    EXPECT_EQ(result.out, crlf_heading) << pattern;
    EXPECT_EQ(result.err, "zeplorn: " + pattern + " is a device, and zeplorn never reads one\r\n");
  }
}

TEST(WindowsListing, PathsLongerThan260CharactersWork) {
  temp_folder folder;
  fs::path deep = folder.path();
  std::string relative;
  for (int level = 0; level < 6; ++level) {
    const std::string part(50, static_cast<char>('a' + level));
    deep /= part;
    relative += part + "\\";
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deep.wstring()).c_str(), nullptr));
  }
  write_file(L"\\\\?\\" + (deep / L"deep.txt").wstring(), "abc");
  const std::string absolute = utf8(folder.path().wstring()) + "\\" + relative;
  ASSERT_GT(absolute.size(), 260u);
  const program_result result = run_zeplorn("\"" + absolute + "*.*\"", folder.path());
  EXPECT_EQ(result.status, 0u);
  EXPECT_EQ(file_lines(result.out, "Listing for " + absolute + "\r\n" + crlf_heading),
            std::multiset<std::string>{abc_line("deep.txt")});
}

TEST(WindowsListing, OutputThatCannotBeWrittenFailsTheRun) {
  // Wine shows the host's full device on drive Z:; Windows has none.
  const fs::path full = L"Z:\\dev\\full";
  const HANDLE probe = CreateFileW(full.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no full device to write to";
  CloseHandle(probe);
  temp_folder folder;
  write_file(folder / "a.txt", "abc");
  const program_result result = run_zeplorn("*.*", folder.path(), full);
  EXPECT_EQ(result.status, 1u);
  EXPECT_TRUE(result.err.starts_with("zeplorn: can't write the listing: ")) << result.err;
  EXPECT_TRUE(result.err.ends_with("\r\n")) << result.err;
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
}

TEST(WindowsListing, PatternsThatMatchNothingPrintTheHeadingAlone) {
  temp_folder folder;
  write_file(folder / "a.txt", "abc");
  for (const char* pattern : {"*.none", "missing\\*.*", "*.txt\\"}) {
    const program_result result = run_zeplorn(pattern, folder.path());
    EXPECT_EQ(result.status, 0u) << pattern;
    EXPECT_TRUE(result.out.ends_with(crlf_heading)) << pattern;
  }
}

TEST(WindowsProgress, NothingIsDrawnWhereStandardErrorIsNoConsole) {
  // A file long enough that its listing runs for more than a second: the
  // progress line would show by then, were standard error a console.
  temp_folder folder;
  const HANDLE file = CreateFileW((folder / "long.bin").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size;
  size.QuadPart = 3LL << 30;
  ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file));
  CloseHandle(file);
  const DWORD start = GetTickCount();
  const program_result result = run_zeplorn("*", folder.path());
  EXPECT_GT(GetTickCount() - start, 1000u) << "too quick to show the line";
  EXPECT_EQ(result.status, 0u);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(file_lines(result.out, crlf_heading).size(), 1u);
}

}  // namespace
