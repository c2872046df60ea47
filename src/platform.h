// SPDX-License-Identifier: MIT
// What both programs need of the system they run on: its file search and
// the folders of a tree, file streams, standard output and error, the end
// of the process, a clock and a terminal for the progress line, the CPU's
// features, and what the hints ask of paths. The listing, the check, the
// search, the output unit, the messages, the progress line and the hints
// call nothing else of the system.
//
// Each folder src/platform/<name>/ supplies all of it for one system and
// holds:
//   find_record.h   `find_record`, the record the search fills (with at
//                   least `name`, `time` and `date`), `find_name_size`
//                   (room for a name and its terminator), `is_device`,
//                   and `folder_record`, the record a search for folders
//                   fills (with at least `name`);
//   system_limits.h `open_path_size` (room for the longest path the system
//                   opens, and its terminator), `output_buffer_size`
//                   (how much standard output is gathered),
//                   `folder_separator` (the system's own),
//                   `check_batch` (how many listed files the check holds
//                   at once), `input_buffer_size` (how much of the
//                   listing it reads at once), `names_ignore_case`
//                   (whether its search finds a name without regard to
//                   case), `tree_depth_most` (how many levels below its
//                   top a tree walk holds), and what an audit holds:
//                   `audit_key`, `audit_listed_most`,
//                   `audit_unlisted_most`, `audit_unlisted_bytes` and
//                   `names_are_utf8`;
//   shell.h         `shell`, what the hints must know of its shell
//                   (shell_rules.h);
//   platform.cmake  its sources, among them how names print and the
//                   hints: src/printable.cc (UTF-8) and src/hints.cc, or
//                   its own with the same functions (printable.h,
//                   hints.h); its start-up, and how its program is linked
//                   and packaged;
//   tests.cmake     its tests;
//   the sources that define every function below, and a start-up that
//   hands the arguments to the program it is built for, ZEPLORN_PROGRAM
//   (run_listing, listing.h, for zeplorn; run_check, check/check.h, for
//   zepcheck), and ends the process with process_exit and the status it
//   returns. A port whose hints source is its own (MS-DOS: none are
//   given) need not supply shell.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "find_record.h"
#include "system_limits.h"

// Starts a search for `pattern` and fills `record` with the first match:
// files, hidden and system ones too, never directories or volume labels.
// Returns 0, or a nonzero error code when nothing matches.
int find_first(const char* pattern, find_record* record);

// Fills `record` with the next match of the search it holds. Returns 0, or
// a nonzero error code when no more files match, which also ends the
// search.
int find_next(find_record* record);

// A size the system did not report.
inline constexpr std::uint64_t unknown_size = ~std::uint64_t{0};

// An open file, as the backend identifies it. At most one stream is open
// at a time: the backend keeps one stream's state, and stream_size is that
// stream's.
using stream_handle = std::intptr_t;

// The size the search found for `record`'s match, where it tells one
// without the file being read; unknown_size where it does not.
std::uint64_t found_size(const find_record& record);

// From the next search on, while `on`, the search need not open its
// matches where it would (POSIX opens each as it finds it), nor look at
// them beyond their folder's entries: the audit's look at a tree reads no
// file, and an open or a look a file would be its cost. The record then
// holds each match's name, and its size where the search knows it
// (found_size); its date and time may be 0.
void search_names_only(bool on);

// Opens `match`, the search's latest match, for reading every byte as it
// is: where the search opened it as it found it (the record says so), that
// very file; otherwise `path`. A record made as `find_record{}` is no
// search's: `path` is opened. The path's first `typed_length` bytes come
// from the user's pattern and may use either `\` or `/` as the separator;
// the rest is the match's name, taken byte for byte. Returns 0 and sets
// `*stream`, or returns a nonzero error code; a file that is not a regular
// file is not opened. The stream is closed before the search is asked for
// its next match, which may close what it opened.
int stream_open(const find_record& match, const char* path, std::size_t typed_length,
                stream_handle* stream);

// Reads the next block of up to `size` bytes of the stream. They land in
// `buffer`, or stay where the backend already holds them: `*data` says
// where (valid until the next call on the stream) and `*count` how many. A
// count below `size` means the end of the file. Returns 0, or a nonzero
// error code when the read failed.
int stream_read(stream_handle stream, unsigned char* buffer, std::size_t size,
                const unsigned char** data, std::size_t* count);

// Closes a stream that stream_open opened.
void stream_close(stream_handle stream);

// True when the open `stream` is the very file that standard output is
// writing, or that the check's listing (input_open) is read from, where
// the system can tell: a listing never lists, nor a check judges, a file
// that changes as it is read.
bool stream_is_own(stream_handle stream);

// The size the system reported for the stream when it was opened, or
// unknown_size.
std::uint64_t stream_size(stream_handle stream);

// What standard output is, for output.cc, which gathers it.
struct output_kind {
  bool interactive;      // a terminal or console: someone watches each line come
  const char* line_end;  // what the system ends a line with
};
output_kind stdout_kind();

// Writes `count` bytes to standard output and sets `*taken` to how many it
// took: all of them, but where the system writes characters rather than
// bytes (a console) an unfinished character at the end, which the next
// call brings again. Returns 0, or the system's error code.
int stdout_write(const char* bytes, std::size_t count, std::size_t* taken);

// Adds `count` bytes to standard error as they are. Returns false when
// they could not be written.
bool error_write(const char* bytes, std::size_t count);

// The system's words for its error `code`, in one line without a full
// stop, in `text` (room for `size` bytes, at least 16).
void error_words(int code, char* text, std::size_t size);

// Ends the process with `status`.
[[noreturn]] void process_exit(int status);

// What the tree walk (`**`, search/tree_walk.h) needs of the system: the
// folders a folder holds, one search a level of the walk, beside the file
// search. The walk hands each call what it acts on: a folder below the top
// is named by its path and by `parent`, the search among whose folders it
// is the latest, still open; a port may open it through that search (POSIX
// does, by the name it found, so that no path is looked up again from the
// top and a folder replaced by a link is not followed), and infers nothing
// from the order of calls.

// How a search for folders begins.
enum class folder_search { found, none, unreadable };

// The file search (find_first) that comes next looks in the folder that is
// `parent`'s latest folder, which its pattern names by its path; null: in
// the folder its pattern names, by that path alone. Taken by that search
// alone: the one after it is by path again unless told otherwise.
void search_within(const folder_record* parent);

// Starts a search for the folders that the first `length` bytes of
// `folder` name (a path as typed, ending in a separator, or nothing for
// the current folder) and fills `record` with the first: hidden ones too,
// never `.` or `..`, never a link to a folder or another reparse point, in
// the order of the system's own search (byte order where it has none).
// `parent` is the search whose latest folder this one is, or null where it
// is named by its path alone. Where the file search has just searched the
// same folder, reached through the same parent, the port may take the
// folders it saw then rather than read it again. Returns found, none (the
// search is then over), or unreadable where the folder cannot be read.
folder_search folder_first(const char* folder, std::size_t length, const folder_record* parent,
                           folder_record* record);

// Fills `record` with the next folder of its search. Returns false when
// no more are left, which also ends the search.
bool folder_next(folder_record* record);

// Ends a search for folders before its last folder was taken.
void folder_end(folder_record* record);

// What the check (check/check.h) needs of the system: its listing, read
// as it comes through a handle of its own, which stays open while the
// files it lists are read.

// What input_open returns for a folder or a device, which are no listing.
inline constexpr int input_folder = -1;
inline constexpr int input_device = -2;

// Opens the listing at `path`, or standard input where it is "-": a file,
// a pipe or a FIFO, anything that reads but a folder or a device, which is
// not opened where the system can tell it before (a device may act on an
// open). Returns 0, the system's error code, input_folder or
// input_device.
int input_open(const char* path);

// Reads up to `size` bytes of the listing into `buffer` and sets `*count`
// to how many; 0 at its end. Returns 0, or the system's error code.
int input_read(unsigned char* buffer, std::size_t size, std::size_t* count);

// Sets `*date` and `*time` to the listing's last write, packed as the
// search packs a file's. Returns false where it has none to tell (a pipe,
// a device).
bool input_written(std::uint16_t* date, std::uint16_t* time);

// Takes the listing again from where input_open found it. Returns false
// where it cannot go back (a pipe): it is then read once.
bool input_rewind();

// Closes the listing, but never standard input.
void input_close();

// What the progress line (progress.h) needs of the system.

// Where the progress line may be drawn: `terminal` when standard error is
// a terminal or console that someone watches and standard output is not a
// pipe, which a pager could own; `foreground` while the process is its
// terminal's foreground job, asked anew at every call (always, where the
// system has no job control); `columns`, the terminal's width now, 80
// where the system does not say.
struct terminal_view {
  bool terminal;
  bool foreground;
  std::size_t columns;
};
terminal_view progress_terminal();

// A clock that only goes forward, in milliseconds, wrapping past 2^32,
// and still while the process is stopped (Ctrl-Z), so that a rate leaves
// that time out.
std::uint32_t clock_milliseconds();

// What the process writes, should it be interrupted (Ctrl-C, or asked to
// end), before it ends as it would have: first the first `*length` bytes
// of the text given as `erase`, to standard error, then those of the one
// given as `kept`, then those of `last`, to standard output (the lines
// gathered, then the check's summary so far). Each owner sets its length
// to 0 while it writes those bytes itself, or changes them, so that none
// is written twice. Where the system stops jobs (Ctrl-Z), the `erase` text
// is also written before the process stops, and its length set to 0. The
// lengths may change at any time.
enum class interrupt_text { erase, kept, last };
void on_interrupt(interrupt_text which, const char* text, volatile int* length);

// What the engine (checksum/crc32.cc) needs of the system, on 64-bit ARM
// alone.

// True when the system says the CPU has ARM's SHA3 extension; false where
// it cannot say.
bool cpu_has_sha3();

// True when the system says the core this runs on issues its instructions
// in order (ARM's Cortex-A53 and A55); false where it cannot say.
bool cpu_issues_in_order();

// What the hints (hints.h) and the check ask of paths.

// 0 when the folder that the first `length` bytes of `folder` name (the
// current one when `length` is 0) can be searched; otherwise the system's
// error code, which error_words puts in words.
int folder_error(const char* folder, std::size_t length);

// What a path names, as far as the hints tell it apart.
enum class path_kind { none, file, folder, device, fifo, other };

// What `path`, as typed, names, links followed.
path_kind path_kind_of(const char* path);
