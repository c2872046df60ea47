// SPDX-License-Identifier: MIT
#include "fake_platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "check/check.h"
#include "listing.h"
#include "platform.h"
#include "search/name_match.h"
#include "search/pattern.h"
#include "utf8.h"

namespace {

// The system of the run in progress, and what it has seen.
fake_system disk;
fake_result seen;
int open_now = 0;
std::vector<long long> read_so_far;  // by stream
std::uint32_t now = 0;               // the clock
// What the progress line gave to be written should the job stop.
const char* stop_text = nullptr;
volatile int* stop_length = nullptr;
// What an interrupt writes, by interrupt_text.
const char* interrupt_texts[3];
volatile int* interrupt_lengths[3];

// The check's listing: a file's number, or standard input; how far it is
// read; and the file standard output writes.
constexpr std::size_t no_file = ~std::size_t{0};
constexpr std::size_t from_standard_input = no_file - 1;
std::size_t input_file = no_file;
std::size_t input_at = 0;
bool read_again = false;  // the listing was rewound
std::size_t output_file = no_file;

// The file of `path`, as a path names it, or no_file.
std::size_t file_at(const std::string& path) {
  for (std::size_t i = 0; i < disk.files.size(); ++i)
    if (disk.files[i].folder + disk.files[i].name == path) return i;
  return no_file;
}

// Ends the run as an interrupt would: its texts written, then the
// process gone, as a signal leaves it.
struct interrupted {};
void interrupt() {
  error_write(interrupt_texts[0] ? interrupt_texts[0] : "",
              interrupt_lengths[0] ? static_cast<std::size_t>(*interrupt_lengths[0]) : 0);
  for (int which = 1; which < 3; ++which) {
    if (!interrupt_lengths[which] || *interrupt_lengths[which] <= 0) continue;
    seen.out.append(interrupt_texts[which], static_cast<std::size_t>(*interrupt_lengths[which]));
    *interrupt_lengths[which] = 0;
  }
  throw interrupted{};
}

constexpr int no_more_files = 18;
constexpr int cannot_open = 5;
constexpr int read_failed = 30;
constexpr int write_failed = 29;

// The folder the search in progress looks in, as its pattern names it.
std::string searched_folder;

int find_from(std::uint32_t position, const char* name_pattern, find_record* record) {
  for (; position < disk.files.size(); ++position) {
    const fake_file& file = disk.files[position];
    // A file of no folder is in every folder, but in a tree's current one.
    const bool everywhere = file.folder.empty() && disk.tree.empty();
    if (!everywhere && file.folder != searched_folder) continue;
    if (!name_matches(name_pattern, file.name.c_str())) continue;
    record->position = position + 1;
    record->date = file.date;
    record->time = file.time;
    record->device = file.device;
    record->size = file.contents.size();
    std::strcpy(record->name, file.name.c_str());
    return 0;
  }
  return no_more_files;
}

// The parent the next file search is reached through (search_within).
const folder_record* within = nullptr;

// The folder whose search `parent` is, and its latest folder's name;
// empty for none.
std::string named_by(const folder_record* parent) {
  return parent ? std::string(parent->parent, parent->parent_length) + parent->name : "";
}

// The pattern's last component, which the fake folder is searched for.
const char* name_pattern;

// `length` bytes of `path`, a folder, as the fake knows it: without the
// separator it may end in.
std::string folder_name(const char* path, std::size_t length) {
  if (length > 0 && is_separator(path[length - 1])) --length;
  return std::string(path, length);
}

}  // namespace

int find_first(const char* pattern, find_record* record) {
  const std::size_t prefix = split_pattern(pattern).prefix_length;
  seen.through.emplace_back(std::string(pattern, prefix), named_by(within));
  within = nullptr;
  if (folder_error(pattern, prefix) != 0) return no_more_files;
  searched_folder.assign(pattern, prefix);
  if (disk.unreadable.count(searched_folder) != 0) return no_more_files;
  name_pattern = pattern + prefix;
  return find_from(0, name_pattern, record);
}

int find_next(find_record* record) { return find_from(record->position, name_pattern, record); }

std::uint64_t found_size(const find_record& record) { return record.size; }

void search_names_only(bool) {}

int stream_open(const find_record&, const char* path, std::size_t typed_length,
                stream_handle* stream) {
  seen.opened.push_back(path);
  for (std::size_t i = 0; i < disk.files.size(); ++i) {
    const std::string& folder = disk.files[i].folder;
    if (disk.files[i].name != path + typed_length ||
        (!folder.empty() && folder != std::string(path, typed_length)))
      continue;
    if (disk.files[i].cannot_open) return cannot_open;
    *stream = static_cast<stream_handle>(i);
    read_so_far[i] = 0;
    now += disk.milliseconds_per_open;
    if (++open_now > seen.most_open) seen.most_open = open_now;
    return 0;
  }
  return cannot_open;
}

int stream_read(stream_handle stream, unsigned char*, std::size_t size, const unsigned char** data,
                std::size_t* count) {
  const fake_file& file = disk.files[static_cast<std::size_t>(stream)];
  long long& at = read_so_far[static_cast<std::size_t>(stream)];
  now += disk.milliseconds_per_read;
  ++seen.reads;
  if (disk.interrupt_at != 0 && now >= disk.interrupt_at) interrupt();
  if (disk.stop_at != 0 && now >= disk.stop_at && stop_length) {
    disk.stop_at = 0;
    error_write(stop_text, static_cast<std::size_t>(*stop_length));
    *stop_length = 0;
  }
  const std::size_t left = file.contents.size() - static_cast<std::size_t>(at);
  *count = left < size ? left : size;
  // A block that would reach past the failing byte fails whole, as a
  // backend's does when any of its reads fails.
  if (file.read_fails_at >= 0 && at + static_cast<long long>(size) > file.read_fails_at)
    return read_failed;
  // The bytes stay where the fake holds them, as a backend may leave them.
  *data = reinterpret_cast<const unsigned char*>(file.contents.data()) + at;
  at += static_cast<long long>(*count);
  return 0;
}

void stream_close(stream_handle) { --open_now; }

bool stream_is_own(stream_handle stream) {
  const auto file = static_cast<std::size_t>(stream);
  return file == input_file || file == output_file;
}

int input_open(const char* path) {
  input_at = 0;
  read_again = false;
  if (std::strcmp(path, "-") == 0) {
    input_file = from_standard_input;
    return 0;
  }
  if (folder_error(path, std::strlen(path)) == 0 && std::strlen(path) > 0) return input_folder;
  input_file = file_at(path);
  if (input_file == no_file) return cannot_open;
  if (disk.files[input_file].device) return input_device;
  return disk.files[input_file].cannot_open ? cannot_open : 0;
}

bool input_written(std::uint16_t* date, std::uint16_t* time) {
  if (!disk.listing_written) return false;
  *date = disk.listing_written->date;
  *time = disk.listing_written->time;
  return true;
}

int input_read(unsigned char* buffer, std::size_t size, std::size_t* count) {
  if (read_again && disk.listing_fails_when_read_again) return 5;
  const std::string& text =
      input_file == from_standard_input ? disk.standard_input : disk.files[input_file].contents;
  // A pipe gives a few bytes at a time.
  const std::size_t most = disk.listing_piped || input_file == from_standard_input ? 7 : size;
  *count = std::min({size, most, text.size() - input_at});
  std::memcpy(buffer, text.data() + input_at, *count);
  input_at += *count;
  seen.listing_read += *count;
  return 0;
}

bool input_rewind() {
  if (disk.listing_piped || input_file == from_standard_input) return false;
  // Once it has been read, not at a rewind before any read.
  if (input_at > 0) {
    if (disk.listing_rewritten) disk.files[input_file].contents = *disk.listing_rewritten;
    read_again = true;
  }
  input_at = 0;
  return true;
}

void input_close() { input_file = no_file; }

std::uint64_t stream_size(stream_handle stream) {
  return disk.files[static_cast<std::size_t>(stream)].contents.size();
}

output_kind stdout_kind() { return {disk.interactive, disk.line_end}; }

int stdout_write(const char* bytes, std::size_t count, std::size_t* taken) {
  seen.writes.push_back(count);
  seen.write_times.push_back(now);
  if (disk.console) count = whole_characters(bytes, count);
  *taken = count;
  if (disk.stdout_fails_at >= 0 &&
      static_cast<long long>(seen.out.size() + count) > disk.stdout_fails_at) {
    // What the system took before it failed.
    *taken = static_cast<std::size_t>(disk.stdout_fails_at) - seen.out.size();
    seen.out.append(bytes, *taken);
    return write_failed;
  }
  seen.out.append(bytes, count);
  seen.terminal.append(bytes, count);
  return 0;
}

bool error_write(const char* bytes, std::size_t count) {
  seen.err.append(bytes, count);
  seen.terminal.append(bytes, count);
  return true;
}

void error_words(int code, char* text, std::size_t size) {
  std::snprintf(text, size, "fake error %d", code);
}

// The fake folder is searched for every pattern; other folders are only
// named, and searching one finds nothing.
// The folders of the tree below `folder`, from `position` on: the first
// one that is directly in it.
bool folder_from(std::uint32_t position, folder_record* record) {
  const std::string parent(record->parent, record->parent_length);
  for (; position < disk.tree.size(); ++position) {
    const std::string& path = disk.tree[position];
    if (path.size() <= parent.size() || path.compare(0, parent.size(), parent) != 0) continue;
    const std::string rest = path.substr(parent.size(), path.size() - parent.size() - 1);
    if (rest.find_first_of("/\\") != std::string::npos) continue;
    record->position = position + 1;
    std::strcpy(record->name, rest.c_str());
    return true;
  }
  return false;
}

void search_within(const folder_record* parent) { within = parent; }

folder_search folder_first(const char* folder, std::size_t length, const folder_record* parent,
                           folder_record* record) {
  seen.through.emplace_back(std::string(folder, length), named_by(parent));
  if (disk.unreadable.count(std::string(folder, length)) != 0) return folder_search::unreadable;
  std::memcpy(record->parent, folder, length);
  record->parent_length = length;
  return folder_from(0, record) ? folder_search::found : folder_search::none;
}

bool folder_next(folder_record* record) { return folder_from(record->position, record); }

void folder_end(folder_record*) {}

int folder_error(const char* folder, std::size_t length) {
  return length == 0 || disk.folders.count(folder_name(folder, length)) ||
                 std::find(disk.tree.begin(), disk.tree.end(), std::string(folder, length)) !=
                     disk.tree.end()
             ? 0
             : no_more_files;
}

path_kind path_kind_of(const char* path) {
  if (disk.folders.count(folder_name(path, std::strlen(path))) != 0) return path_kind::folder;
  for (const fake_file& file : disk.files)
    if (file.name == path) return file.device ? path_kind::device : path_kind::file;
  return path_kind::none;
}

void process_exit(int status) { std::exit(status); }

terminal_view progress_terminal() {
  std::size_t columns = disk.columns;
  for (const auto& [after, width] : disk.resizes)
    if (now >= after) columns = width;
  const bool background =
      disk.background || (disk.background_from != 0 && now >= disk.background_from);
  return {disk.stderr_watched, !background, columns};
}

std::uint32_t clock_milliseconds() { return now; }

void on_interrupt(interrupt_text which, const char* text, volatile int* length) {
  interrupt_texts[static_cast<int>(which)] = text;
  interrupt_lengths[static_cast<int>(which)] = length;
  if (which != interrupt_text::erase) return;
  stop_text = text;
  stop_length = length;
}

namespace {

// Runs `program` on `given`, as a process: from a fresh disk, to its
// status or its interrupt.
fake_result run_on(const fake_system& given, const std::function<int()>& program) {
  disk = given;
  seen = fake_result{};
  open_now = 0;
  read_so_far.assign(disk.files.size(), 0);
  now = 0;
  stop_length = nullptr;
  for (int which = 0; which < 3; ++which) interrupt_lengths[which] = nullptr;
  input_file = no_file;
  output_file = file_at(disk.output_file);
  try {
    seen.status = program();
  } catch (const interrupted&) {
    seen.status = 130;
  }
  return seen;
}

// Runs `program` with `arguments` (after its name) on `given`.
fake_result run_program(int (*program)(int, const char* const*), const fake_system& given,
                        const std::vector<std::string>& arguments) {
  std::vector<const char*> argv = {"zeplorn"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  return run_on(given,
                [&] { return program(static_cast<int>(arguments.size() + 1), argv.data()); });
}

}  // namespace

fake_result fake_run(const fake_system& given, const std::vector<std::string>& arguments) {
  return run_program(run_listing, given, arguments);
}

fake_result fake_check(const fake_system& given, const std::vector<std::string>& arguments) {
  return run_program(run_check, given, arguments);
}

fake_result fake_call(const fake_system& given, const std::function<void()>& call) {
  return run_on(given, [&] {
    call();
    return 0;
  });
}
