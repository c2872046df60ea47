// The listing's system services on Windows: files opened and read as
// they are, every byte counting; standard output in UTF-8 with CR LF line
// ends, or in UTF-16 through the console's own call when it is a console,
// so that every name shows as it is.
#include <windows.h>

#include <cstring>

#include "hints.h"
#include "platform.h"
#include "text_windows.h"
#include "wtf8.h"

namespace {

// Standard output is gathered here, each newline made CR LF, and written
// when full, at the end, and after each line when it is a console, where
// someone watches it grow.
char output_buffer[64 * 1024];
std::size_t output_used = 0;
DWORD output_error = 0;  // of the first write that failed; then nothing more is written
HANDLE output_handle = nullptr;
bool output_is_console = false;

// Writes all `count` bytes to a file or pipe. Returns 0, or the error.
DWORD write_bytes(HANDLE handle, const char* bytes, std::size_t count) {
  while (count > 0) {
    DWORD written = 0;
    const DWORD chunk = count < (1u << 30) ? static_cast<DWORD>(count) : (1u << 30);
    if (!WriteFile(handle, bytes, chunk, &written, nullptr)) return GetLastError();
    // A write that takes nothing will take nothing next time either.
    if (written == 0) return ERROR_HANDLE_DISK_FULL;
    bytes += written;
    count -= written;
  }
  return 0;
}

// Writes UTF-8 text to a console as UTF-16. Returns 0, or the error.
DWORD write_console(HANDLE handle, const char* text, std::size_t count) {
  static wchar_t wide[sizeof output_buffer];
  const int units = MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(count), wide,
                                        static_cast<int>(sizeof output_buffer));
  for (int done = 0; done < units;) {
    DWORD written = 0;
    if (!WriteConsoleW(handle, wide + done, static_cast<DWORD>(units - done), &written, nullptr))
      return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    done += static_cast<int>(written);
  }
  return 0;
}

// How many of `count` bytes of UTF-8 end with a whole character: a
// character cut at the buffer's end waits for the rest of its bytes.
std::size_t whole_characters(const char* text, std::size_t count) {
  std::size_t start = count;
  while (start > 0 && count - start < 4 &&
         (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
    --start;
  if (start == 0) return count;
  const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return count - start + 1 < length ? start - 1 : count;
}

void drain_output_buffer() {
  if (output_error != 0 || output_used == 0) {
    output_used = 0;
    return;
  }
  if (!output_is_console) {
    output_error = write_bytes(output_handle, output_buffer, output_used);
    output_used = 0;
    return;
  }
  const std::size_t whole = whole_characters(output_buffer, output_used);
  output_error = write_console(output_handle, output_buffer, whole);
  std::memmove(output_buffer, output_buffer + whole, output_used - whole);
  output_used -= whole;
}

void find_output() {
  if (output_handle != nullptr) return;
  output_handle = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode;
  output_is_console = GetConsoleMode(output_handle, &mode) != 0;
}

void put_output_byte(char byte) {
  if (output_used == sizeof output_buffer) drain_output_buffer();
  output_buffer[output_used++] = byte;
}

}  // namespace

int stream_open(const char* path, std::size_t typed_length, stream_handle* stream) {
  static wchar_t wide_path[wide_path_size];
  if (!long_form_path(path, typed_length, wide_path)) return ERROR_FILENAME_EXCED_RANGE;
  // Shared every way, so that a file another program holds open, even
  // for writing or deleting, is still listed.
  const HANDLE file =
      CreateFileW(wide_path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  // Only files on a disk: a device or a pipe could wait forever.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return ERROR_INVALID_FUNCTION;
  }
  *stream = reinterpret_cast<stream_handle>(file);
  return 0;
}

int stream_read(stream_handle stream, unsigned char* buffer, std::size_t size,
                const unsigned char** data, std::size_t* count) {
  const HANDLE file = reinterpret_cast<HANDLE>(stream);
  *data = buffer;
  *count = 0;
  // A short read is asked again; only a read of nothing is the end.
  while (*count < size) {
    DWORD got = 0;
    if (!ReadFile(file, buffer + *count, static_cast<DWORD>(size - *count), &got, nullptr))
      return static_cast<int>(GetLastError());
    if (got == 0) break;
    *count += got;
  }
  return 0;
}

void stream_close(stream_handle stream) { CloseHandle(reinterpret_cast<HANDLE>(stream)); }

bool output_write(const char* bytes, std::size_t count) {
  find_output();
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] == '\n') put_output_byte('\r');
    put_output_byte(bytes[i]);
  }
  if (output_is_console && count > 0 && bytes[count - 1] == '\n') drain_output_buffer();
  return output_error == 0;
}

bool output_flush() {
  find_output();
  drain_output_buffer();
  return output_error == 0;
}

bool error_write(const char* bytes, std::size_t count) {
  const HANDLE error_handle = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode;
  const bool console = GetConsoleMode(error_handle, &mode) != 0;
  // Each piece ends at a newline, which goes as CR LF.
  for (std::size_t start = 0; start < count;) {
    const char* newline = static_cast<const char*>(std::memchr(bytes + start, '\n', count - start));
    const std::size_t end = newline ? static_cast<std::size_t>(newline - bytes) : count;
    const DWORD error = console ? write_console(error_handle, bytes + start, end - start)
                                : write_bytes(error_handle, bytes + start, end - start);
    if (error != 0) return false;
    if (newline && (console ? write_console(error_handle, "\r\n", 2)
                            : write_bytes(error_handle, "\r\n", 2)) != 0)
      return false;
    start = newline ? end + 1 : end;
  }
  return true;
}

void system_words(DWORD code, char* text, std::size_t size) {
  wchar_t words[256];
  if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                     words, 256, nullptr) == 0 ||
      !wide_to_wtf8(words, text, size))
    std::strcpy(text, "error");
  // The system's words end in a line end and often a full stop.
  std::size_t length = std::strlen(text);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                        text[length - 1] == ' ' || text[length - 1] == '.'))
    --length;
  text[length] = '\0';
}

void output_report_failure() {
  static const char prefix[] = "zeplorn: can't write the listing: ";
  char reason[1024];
  system_words(output_error, reason, sizeof reason);
  // Nothing more can be done should standard error fail as well.
  (void)(error_write(prefix, sizeof prefix - 1) && error_write(reason, std::strlen(reason)) &&
         error_write("\n", 1));
}

void process_exit(int status) { ExitProcess(static_cast<UINT>(status)); }
