// SPDX-License-Identifier: MIT
// The listing's system services on Windows: files opened and read as
// they are, every byte counting; standard output in UTF-8 with CR LF line
// ends, or in UTF-16 through the console's own call when it is a console,
// so that every name shows as it is (output.cc gathers it).
#include <windows.h>

#include <cstring>

#include "path_windows.h"
#include "platform.h"
#include "utf8.h"
#include "wtf8.h"

namespace {

// Standard output's handle, and whether it is a console, which is written
// in UTF-16.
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
  static wchar_t wide[output_buffer_size];
  const int units = MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(count), wide,
                                        static_cast<int>(output_buffer_size));
  for (int done = 0; done < units;) {
    DWORD written = 0;
    if (!WriteConsoleW(handle, wide + done, static_cast<DWORD>(units - done), &written, nullptr))
      return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    done += static_cast<int>(written);
  }
  return 0;
}

// True when `handle` is a console.
bool is_console(HANDLE handle) {
  DWORD mode;
  return GetConsoleMode(handle, &mode) != 0;
}

void find_output() {
  if (output_handle != nullptr) return;
  output_handle = GetStdHandle(STD_OUTPUT_HANDLE);
  output_is_console = is_console(output_handle);
}

// What the console's control handler writes before the process ends: the
// progress line's erasing text, to standard error, then the whole lines
// gathered and the check's summary so far, to standard output.
struct interrupt_write {
  const char* text = nullptr;
  volatile int* length = nullptr;
};
interrupt_write interrupt_writes[3];  // by interrupt_text

// The thread that runs the listing, which the handler's own thread holds
// still while it writes, so that the two never write the same bytes.
HANDLE listing_thread = nullptr;

// Takes the length of `which`'s text, leaving 0 in its place.
std::size_t take_length(interrupt_text which) {
  const interrupt_write& write = interrupt_writes[static_cast<int>(which)];
  if (!write.length) return 0;
  const int length = *write.length;
  *write.length = 0;
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

BOOL WINAPI on_control(DWORD) {
  if (listing_thread) {
    SuspendThread(listing_thread);
    // A thread is held only once the system has stopped it: asking for its
    // registers waits for that.
    CONTEXT context;
    context.ContextFlags = CONTEXT_CONTROL;
    GetThreadContext(listing_thread, &context);
  }
  if (const std::size_t length = take_length(interrupt_text::erase))
    error_write(interrupt_writes[0].text, length);
  static const interrupt_text to_output[] = {interrupt_text::kept, interrupt_text::last};
  for (const interrupt_text which : to_output) {
    if (const std::size_t length = take_length(which)) {
      std::size_t taken;
      stdout_write(interrupt_writes[static_cast<int>(which)].text, length, &taken);
    }
  }
  // The next handler, the system's, ends the process as it would have.
  return FALSE;
}

}  // namespace

int stream_open(const find_record&, const char* path, std::size_t typed_length,
                stream_handle* stream) {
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

namespace {

// A file's identity: its volume and its number there; none is all 0.
struct identity {
  ULONGLONG volume = 0;
  ULONGLONG number[2] = {0, 0};
  bool known() const { return number[0] != 0 || number[1] != 0; }
  // Wine gives a redirected standard output its number but no volume.
  bool is(const identity& other) const {
    return known() && number[0] == other.number[0] && number[1] == other.number[1] &&
           (volume == other.volume || volume == 0 || other.volume == 0);
  }
};
identity input_identity, output_identity;
bool output_known = false;

// The identity of a file on a disk: its 128-bit number where the file
// system has one, else its index; none for a console or a pipe.
identity identity_of(HANDLE handle) {
  identity file;
  if (GetFileType(handle) != FILE_TYPE_DISK) return file;
  FILE_ID_INFO id;
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    file.volume = id.VolumeSerialNumber;
    std::memcpy(file.number, id.FileId.Identifier, sizeof file.number);
  } else if (GetFileInformationByHandle(handle, &information)) {
    file.volume = information.dwVolumeSerialNumber;
    file.number[0] =
        static_cast<ULONGLONG>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
  }
  return file;
}

HANDLE input_handle = INVALID_HANDLE_VALUE;
bool input_standard = false;
LARGE_INTEGER input_start;  // where the listing began, to take it again

}  // namespace

bool stream_is_own(stream_handle stream) {
  if (!output_known) {
    output_identity = identity_of(GetStdHandle(STD_OUTPUT_HANDLE));
    output_known = true;
  }
  // Asked only where there is a file to tell apart: a console or a pipe
  // costs no call a file.
  if (!output_identity.known() && !input_identity.known()) return false;
  const identity file = identity_of(reinterpret_cast<HANDLE>(stream));
  return file.is(output_identity) || file.is(input_identity);
}

int input_open(const char* path) {
  input_standard = std::strcmp(path, "-") == 0;
  if (input_standard) {
    input_handle = GetStdHandle(STD_INPUT_HANDLE);
  } else {
    // A path as the user typed it, every rule of the system's applied, as
    // any program takes one.
    static wchar_t wide_path[wide_path_size];
    if (!typed_path(path, wide_path)) return ERROR_FILENAME_EXCED_RANGE;
    // A device (COM1, CON) is not opened: a port would wait for ever.
    if (path_kind_of(path) == path_kind::device) return input_device;
    input_handle =
        CreateFileW(wide_path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (input_handle == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(input_handle, &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      CloseHandle(input_handle);
      input_handle = INVALID_HANDLE_VALUE;
      return input_folder;
    }
  }
  input_identity = identity_of(input_handle);
  LARGE_INTEGER zero{};
  if (GetFileType(input_handle) != FILE_TYPE_DISK ||
      !SetFilePointerEx(input_handle, zero, &input_start, FILE_CURRENT))
    input_start.QuadPart = -1;
  return 0;
}

bool input_written(std::uint16_t* date, std::uint16_t* time) {
  FILETIME written;
  if (GetFileType(input_handle) != FILE_TYPE_DISK ||
      !GetFileTime(input_handle, nullptr, nullptr, &written))
    return false;
  const dos_date_time stamp = pack_last_write(written);
  *date = stamp.date;
  *time = stamp.time;
  return true;
}

int input_read(unsigned char* buffer, std::size_t size, std::size_t* count) {
  DWORD got = 0;
  *count = 0;
  if (!ReadFile(input_handle, buffer, static_cast<DWORD>(size), &got, nullptr)) {
    const DWORD error = GetLastError();
    // A pipe whose writer is gone has ended.
    return error == ERROR_BROKEN_PIPE ? 0 : static_cast<int>(error);
  }
  *count = got;
  return 0;
}

bool input_rewind() {
  return input_start.QuadPart >= 0 &&
         SetFilePointerEx(input_handle, input_start, nullptr, FILE_BEGIN) != 0;
}

void input_close() {
  if (!input_standard && input_handle != INVALID_HANDLE_VALUE) CloseHandle(input_handle);
  input_handle = INVALID_HANDLE_VALUE;
  input_identity = {};
}

std::uint64_t stream_size(stream_handle stream) {
  LARGE_INTEGER size;
  return GetFileSizeEx(reinterpret_cast<HANDLE>(stream), &size) && size.QuadPart > 0
             ? static_cast<std::uint64_t>(size.QuadPart)
             : unknown_size;
}

output_kind stdout_kind() {
  find_output();
  return {output_is_console, "\r\n"};
}

int stdout_write(const char* bytes, std::size_t count, std::size_t* taken) {
  find_output();
  if (!output_is_console) {
    *taken = count;
    return static_cast<int>(write_bytes(output_handle, bytes, count));
  }
  *taken = whole_characters(bytes, count);
  return static_cast<int>(write_console(output_handle, bytes, *taken));
}

bool error_write(const char* bytes, std::size_t count) {
  const HANDLE error_handle = GetStdHandle(STD_ERROR_HANDLE);
  return (is_console(error_handle) ? write_console(error_handle, bytes, count)
                                   : write_bytes(error_handle, bytes, count)) == 0;
}

void error_words(int code, char* text, std::size_t size) {
  wchar_t words[256];
  if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(code), 0, words, 256, nullptr) == 0 ||
      !wide_to_wtf8(words, text, size))
    std::strcpy(text, "error");
  // The system's words end in a line end and often a full stop.
  std::size_t length = std::strlen(text);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                        text[length - 1] == ' ' || text[length - 1] == '.'))
    --length;
  text[length] = '\0';
}

void process_exit(int status) { ExitProcess(static_cast<UINT>(status)); }

terminal_view progress_terminal() {
  // A console has no background jobs: the width is read at each call, as
  // the window may have been resized.
  terminal_view view{false, true, 80};
  const HANDLE error_handle = GetStdHandle(STD_ERROR_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO console;
  // A console, and standard output no pipe, which a pager could own.
  if (!is_console(error_handle) || GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_PIPE)
    return view;
  if (GetConsoleScreenBufferInfo(error_handle, &console) && console.dwSize.X > 0)
    view.columns = static_cast<std::size_t>(console.dwSize.X);
  view.terminal = true;
  return view;
}

std::uint32_t clock_milliseconds() { return GetTickCount(); }

void on_interrupt(interrupt_text which, const char* text, volatile int* length) {
  interrupt_writes[static_cast<int>(which)] = {text, length};
  if (listing_thread) return;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &listing_thread,
                  THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, 0);
  SetConsoleCtrlHandler(on_control, TRUE);
}
