// SPDX-License-Identifier: MIT
// find_first / find_next on MS-DOS: the system's own search (4Eh, 4Fh)
// decides what matches and writes each match into the caller's record.
#include <cstring>

#include "dos_call.h"
#include "platform.h"

namespace {

// MS-DOS's own codes for a search with nothing (more) to find.
constexpr int no_more_files = 18;
constexpr int file_not_found = 2;

// Files with these attributes are found as well as ordinary ones: hidden
// (2) and system (4). Directories (16) and the volume label (8) never are.
constexpr std::uint16_t find_attributes = 6;

// Runs find first or find next (`function` in AH) with the caller's record
// as the disk transfer area, then puts back the transfer area that was
// there before, so that a search leaves the process as it found it.
// Returns 0, or the system's error code.
int find_in_record(std::uint16_t function, std::uint16_t attributes, const char* pattern,
                   find_record* record) {
  std::uint16_t failed;
  std::uint16_t error;
  std::uint16_t record_offset = dos_offset(record);
  std::uint16_t pattern_offset = dos_offset(pattern);
  // One block of assembly: the saved transfer area may lie in another
  // segment, and DS and ES must hold the program's own again before any
  // compiled code runs.
  asm volatile(
      "pushw %%es\n\t"
      "pushw %%ds\n\t"
      "mov $0x2F, %%ah\n\t"  // get the transfer area: ES:BX
      "int $0x21\n\t"
      "pushw %%es\n\t"
      "pushw %%bx\n\t"
      "mov $0x1A, %%ah\n\t"  // set the transfer area: DS:DX, the record
      "int $0x21\n\t"
      "mov %%di, %%ax\n\t"  // find first (CX, DS:DX) or find next
      "mov %%si, %%dx\n\t"
      "int $0x21\n\t"
      "sbb %%cx, %%cx\n\t"  // CX = 0xFFFF when the carry flag was set
      "mov %%ax, %%bx\n\t"  // and then BX holds the error code
      "popw %%dx\n\t"
      "popw %%ds\n\t"
      "mov $0x1A, %%ah\n\t"  // the old transfer area back
      "int $0x21\n\t"
      "popw %%ds\n\t"
      "popw %%es"
      : "=c"(failed), "=b"(error), "+d"(record_offset), "+S"(pattern_offset)
      : "0"(attributes), "D"(function)
      : "ax", "memory", "cc");
  if (failed) return error != 0 ? error : no_more_files;
  // A zero date, as some tools leave one (no month, no day), prints as the
  // earliest date, as a date out of range does on every system.
  if (record->date == 0) record->date = (1 << 5) | 1;
  return 0;
}

}  // namespace

int find_first(const char* pattern, find_record* record) {
  return find_in_record(0x4E00, find_attributes, pattern, record);
}

int find_next(find_record* record) { return find_in_record(0x4F00, 0, "", record); }

namespace {

// Hidden and system folders are walked as well as ordinary ones.
constexpr std::uint16_t folder_attributes = 0x16;
constexpr std::uint8_t directory_attribute = 0x10;

// The pattern of every entry of the folder the first `length` bytes of
// `folder` name, in a buffer the next call reuses (MS-DOS takes a
// pattern at the first search alone); null where it is too long.
const char* every_entry(const char* folder, std::size_t length) {
  static char pattern[open_path_size];
  if (length + 4 > sizeof pattern) return nullptr;
  std::memcpy(pattern, folder, length);
  std::memcpy(pattern + length, "*.*", 4);
  return pattern;
}

// Takes the record's entry and those after it: the first folder that is
// not `.` or `..`. Returns false once none is left.
bool take_first_folder(folder_record* record) {
  do {
    const char* name = record->name;
    if ((record->attributes & directory_attribute) != 0 && name[0] != '.') return true;
  } while (find_in_record(0x4F00, 0, "", record) == 0);
  return false;
}

}  // namespace

// MS-DOS opens nothing: a folder is searched by its path.
void search_within(const folder_record*) {}

folder_search folder_first(const char* folder, std::size_t length, const folder_record*,
                           folder_record* record) {
  const char* pattern = every_entry(folder, length);
  if (!pattern) return folder_search::unreadable;
  const int error = find_in_record(0x4E00, folder_attributes, pattern, record);
  // No entry at all, as an empty drive's root has.
  if (error == no_more_files || error == file_not_found) return folder_search::none;
  if (error != 0) return folder_search::unreadable;
  return take_first_folder(record) ? folder_search::found : folder_search::none;
}

bool folder_next(folder_record* record) {
  return find_in_record(0x4F00, 0, "", record) == 0 && take_first_folder(record);
}

// MS-DOS keeps nothing open for a search.
void folder_end(folder_record*) {}

int folder_error(const char* folder, std::size_t length) {
  find_record record;
  const char* pattern = every_entry(folder, length);
  if (!pattern) return file_not_found;
  const int error = find_in_record(0x4E00, folder_attributes, pattern, &record);
  return error == no_more_files ? 0 : error;
}

path_kind path_kind_of(const char* path) {
  dos_registers registers{0x4300, 0, 0, dos_offset(path)};  // its attributes
  if (dos_call(&registers)) return path_kind::none;
  return (registers.cx & directory_attribute) != 0 ? path_kind::folder : path_kind::file;
}

std::uint64_t found_size(const find_record& record) { return record.size; }

// The system's search opens no file.
void search_names_only(bool) {}
