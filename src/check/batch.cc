// SPDX-License-Identifier: MIT
#include "check/batch.h"

#include <cstring>

#include "check/audit.h"
#include "check/hash.h"
#include "check/listing_reader.h"
#include "check/verdict.h"

namespace {

// One batch: the listed files, their names and their blocks' folders as
// printed, back to back, and the table by name. An empty batch has room
// for the longest name and folder a line holds, so that every batch takes
// a file.
constexpr std::size_t names_size = check_batch * 32 + longest_listing_line + batch_folder_size;
// Only as much of the table as a block needs is used.
constexpr std::size_t most_slots = table_size(check_batch);
entry entries[check_batch];
char names[names_size];
std::uint32_t slots[most_slots];  // an entry's number and 1; 0 where empty
block blocks[check_batch];

struct batch_state {
  std::size_t count, names_used, blocks;
  std::size_t slot_mask;  // the slots in use, less 1
  std::size_t next;       // the listed file looked at first for the next file found
  // The folder of the block being read, as printed (under an audit's
  // pattern, audit_where); the current one where it names none.
  char folder[batch_folder_size];
  std::size_t folder_length;
  bool in_batch;      // the block being read has a block in the batch
  bool after_folder;  // the last line but blanks named a folder (starts_block)
  bool pending;       // the line read last is a file the batch had no room for
  std::uint32_t files_taken, without_figures;
  // The folder of the listing's first file, as printed.
  char first_folder[longest_listing_line];
  std::size_t first_folder_length;
};
batch_state batch;

// A hash of `length` bytes of `text`.
std::uint32_t hash_of(const char* text, std::size_t length) {
  return fnv_bytes(fnv_basis<std::uint32_t>, text, length);
}

// True when the name of `file` is `length` bytes of `text`.
bool same_name(const entry& file, const char* text, std::size_t length) {
  return file.name_length == length && std::memcmp(names + file.name_at, text, length) == 0;
}

// The slot of the name `text` (`length` bytes): the first one, from where
// its hash falls, that is empty or holds an entry of that name after
// `from` (an entry's number and 1, or 0 for any).
std::size_t slot_of(const char* text, std::size_t length, std::uint32_t from) {
  std::size_t slot = hash_of(text, length) & batch.slot_mask;
  // A taken slot after `from` in the probe order is passed over too.
  for (bool past = from == 0;; slot = (slot + 1) & batch.slot_mask) {
    const std::uint32_t number = slots[slot];
    if (number == 0) return slot;
    if (past && same_name(entries[number - 1], text, length)) return slot;
    past = past || number == from;
  }
}

// Adds `length` bytes of `text` to the batch's names. Returns where.
std::uint32_t add_name(const char* text, std::size_t length) {
  std::memcpy(names + batch.names_used, text, length);
  batch.names_used += length;
  return static_cast<std::uint32_t>(batch.names_used - length);
}

// Adds a file line to the batch, in a block of its own where it is its
// block's first. Returns false when the batch has no room for it.
bool add_entry(const listing_line& file) {
  const std::size_t folder_room = batch.in_batch ? 0 : batch.folder_length;
  if (batch.count == check_batch || batch.names_used + folder_room + file.length > names_size)
    return false;
  if (batch.files_taken++ == 0) {
    std::memcpy(batch.first_folder, batch.folder, batch.folder_length);
    batch.first_folder_length = batch.folder_length;
  }
  if (!batch.in_batch) {
    batch.in_batch = true;
    const auto first = static_cast<std::uint32_t>(batch.count);
    blocks[batch.blocks++] = {add_name(batch.folder, batch.folder_length),
                              static_cast<std::uint32_t>(batch.folder_length), first, first};
  }
  entries[batch.count++] = {file.figures,
                            {},
                            add_name(file.text, file.length),
                            static_cast<std::uint16_t>(file.length),
                            found::nothing,
                            false,
                            false,
                            0};
  blocks[batch.blocks - 1].end = static_cast<std::uint32_t>(batch.count);
  return true;
}

// Follows the folder of the block that `read` belongs to: under an audit,
// the folder where its files are looked for now. Returns true where a
// block starts.
bool follow_folder(const listing_line& read) {
  if (!starts_block(read, &batch.after_folder)) return false;
  const std::size_t typed = read.kind == line_kind::folder ? read.length : 0;
  batch.folder_length = audit_where(read.text, typed, batch.folder);
  return true;
}

// Takes a line of the listing into the batch. Returns false, leaving it
// pending, when it is a file the batch has no room for.
bool take_line(const listing_line& read) {
  if (read.kind == line_kind::file && !add_entry(read)) return false;
  if (follow_folder(read)) batch.in_batch = false;
  batch.without_figures += read.kind == line_kind::no_figures;
  return true;
}

// The listed file after `number` in the table whose name is that of
// `file`, or 0.
std::uint32_t next_alike(const entry& file, std::uint32_t number) {
  return file.alike ? slots[slot_of(names + file.name_at, file.name_length, number)] : 0;
}

}  // namespace

void batch_begin() { batch = batch_state{}; }

// Takes the next lines of the listing into the batch, as many files as it
// holds, the line left pending by the batch before first.
filled fill_batch() {
  batch.count = batch.names_used = batch.blocks = 0;
  batch.in_batch = false;
  const char* line;
  std::size_t length;
  if (batch.pending) {
    listing_current(&line, &length);
    batch.pending = false;
    take_line(read_line(line, length));
  }
  next_line next;
  while ((next = listing_next(&line, &length)) == next_line::line || next == next_line::too_long) {
    const listing_line read = read_line(line, length);
    // Read whole before, the listing was no other; as it comes, it is
    // looked at now.
    if (next == next_line::too_long || read.kind == line_kind::foreign) return filled::foreign;
    if (!take_line(read)) {
      batch.pending = true;
      return filled::more;
    }
  }
  return next == next_line::end ? filled::all : filled::failed;
}

std::size_t batch_blocks() { return batch.blocks; }

const block& batch_block(std::size_t number) { return blocks[number]; }

entry& batch_entry(std::uint32_t number) { return entries[number]; }

const char* batch_text(std::uint32_t at) { return names + at; }

std::uint32_t batch_files_taken() { return batch.files_taken; }

std::uint32_t batch_without_figures() { return batch.without_figures; }

const char* batch_first_folder(std::size_t* length) {
  *length = batch.first_folder_length;
  return batch.first_folder;
}

void look_from_first(const block& files) { batch.next = files.first; }

void index_block(const block& files) {
  const std::size_t count = table_size(files.end - files.first);
  batch.slot_mask = count - 1;
  look_from_first(files);
  std::memset(slots, 0, count * sizeof slots[0]);
  for (std::uint32_t number = files.first + 1; number <= files.end; ++number) {
    entry& added = entries[number - 1];
    const char* name = names + added.name_at;
    // Past the files of its name already in, each marked alike with it.
    std::size_t slot = slot_of(name, added.name_length, 0);
    for (; slots[slot] != 0; slot = slot_of(name, added.name_length, slots[slot]))
      entries[slots[slot] - 1].alike = added.alike = true;
    slots[slot] = number;
  }
}

// Takes what reading a file of the folder found for the listed files whose
// names print as its does, the first being file `first`: the first whose
// figures it has, otherwise the first of which nothing was found.
void match_file(std::uint32_t first, reading result, const file_figures& now, int error,
                bool after) {
  entry* first_unfound = nullptr;
  for (std::uint32_t number = first; number != 0; number = next_alike(entries[first - 1], number)) {
    entry& listed = entries[number - 1];
    if (result == reading::done && listed.state != found::same &&
        judge(listed.listed, now) == verdict::ok) {
      listed.state = found::same;
      return;
    }
    if (listed.state == found::nothing && !first_unfound) first_unfound = &listed;
  }
  if (!first_unfound) return;
  first_unfound->state = result == reading::done  ? found::other
                         : result == reading::own ? found::own
                                                  : found::unreadable;
  first_unfound->now = now;
  first_unfound->error = error;
  first_unfound->written_after = after;
}

// The number of the first listed file whose name is `length` bytes of
// `printed`, or 0: the one after the file found last where the folder
// holds the files in the listing's order, as it does where nothing
// changed; otherwise the table's.
std::uint32_t listed_as(const block& files, const char* printed, std::size_t length) {
  if (batch.next < files.end) {
    const entry& next = entries[batch.next];
    if (!next.alike && same_name(next, printed, length))
      return static_cast<std::uint32_t>(++batch.next);
  }
  const std::uint32_t number = slots[slot_of(printed, length, 0)];
  if (number != 0) batch.next = number;
  return number;
}

// Gives each listed file of `files` not found the finding of a file listed
// before it in the same line, name and figures alike: a line repeated in
// a block is one file, listed twice.
void take_repeated(const block& files) {
  for (std::uint32_t i = files.first; i < files.end; ++i) {
    entry& again = entries[i];
    if (again.state != found::nothing || !again.alike) continue;
    for (std::uint32_t j = files.first; j < i; ++j) {
      const entry& first = entries[j];
      if (first.state == found::nothing ||
          !same_name(first, names + again.name_at, again.name_length) ||
          first.listed.length != again.listed.length ||
          first.listed.checksum != again.listed.checksum ||
          first.listed.date != again.listed.date || first.listed.time != again.listed.time)
        continue;
      again.state = first.state;
      again.now = first.now;
      again.error = first.error;
      again.written_after = first.written_after;
      break;
    }
  }
}
