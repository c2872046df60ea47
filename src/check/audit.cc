// SPDX-License-Identifier: MIT
#include "check/audit.h"

#include <cstring>

#include "check/find_printed.h"
#include "check/hash.h"
#include "platform.h"
#include "printable.h"
#include "read_match.h"
#include "search/file_search.h"
#include "search/name_match.h"
#include "search/pattern.h"
#include "search/tree_walk.h"
#include "utf8.h"

namespace {

// A fingerprint of each listed file's path as the listing prints it (a
// file found is looked up by the path the listing would give it), in a
// table with room for twice the most, so that a probe ends soon; 0 marks
// a slot empty. Two paths that share one are taken for one: a file of the
// other's path is then not called NEW, which no fingerprint of 64 bits
// makes likely, but no verdict on a listed file ever rests on it.
constexpr std::size_t key_slots = table_size(audit_listed_most);
// The room taken first, while the listing is first read and its length
// not yet known: a longer listing is read once more (audit_taken).
constexpr std::size_t first_room = audit_listed_most / 2 < 4096 ? audit_listed_most / 2 : 4096;
// No file is read while the fingerprints are in use, which is before the
// listed files are checked: where the read buffer holds them all, they are
// kept there (in MS-DOS's one segment, there is no room for both).
constexpr bool keys_in_read_buffer = key_slots * sizeof(audit_key) <= read_size;
audit_key own_keys[keys_in_read_buffer ? 1 : key_slots];
unsigned char* key_bytes() {
  return keys_in_read_buffer ? idle_read_buffer() : reinterpret_cast<unsigned char*>(own_keys);
}
audit_key key_at(std::size_t slot) {
  audit_key key;
  std::memcpy(&key, key_bytes() + slot * sizeof key, sizeof key);
  return key;
}
void set_key(std::size_t slot, audit_key key) {
  std::memcpy(key_bytes() + slot * sizeof key, &key, sizeof key);
}

// A file the pattern matches that the listing does not list; or a folder
// the walk could not look in, said in its place among them.
enum class unlisted_state : std::uint8_t { unread, read, unreadable, own, taken, folder };
struct unlisted {
  std::size_t path_at;  // in `paths`: its folder as the search was given it, then its name
  std::size_t name_at;  // from `path_at`
  std::size_t path_length;
  std::size_t next_of_size;  // the next unlisted file of its size, and 1; 0 for none
  std::uint64_t size;        // as the search found it
  file_figures now;
  unlisted_state state;
};
unlisted found[audit_unlisted_most];
char paths[audit_unlisted_bytes];

// The unlisted files by size: the first and last of each chain, and 1; a
// slot for each file at the most, since the chains hold the files, not
// the slots.
constexpr std::size_t size_slots = table_size(audit_unlisted_most / 2);
std::size_t first_of_size[size_slots], last_of_size[size_slots];

struct audit_run {
  bool on;
  std::size_t key_mask, size_mask;
  // The listed files the table has room for, and those noted in it; the
  // hash of the folder of the block being noted.
  std::size_t room, noted;
  bool overflow;
  audit_key block_hash;
  bool after_folder;  // the listing's last line but blanks named a folder (starts_block)
  tree_walk walk;     // the walk the listing makes of the pattern
  // The pattern's top folder as printed, and the listing's (take_top),
  // which it stands in for where the listing's folders do not lie under
  // the pattern's.
  char top[open_path_size];
  std::size_t top_printed;
  char listing_top[longest_listing_line];
  std::size_t listing_top_length;
  bool top_known, moved_top;
  std::size_t count, paths_used;
  bool too_many;
};
audit_run run;

void hash_byte(audit_key* hash, unsigned byte) { *hash = fnv_byte(*hash, byte); }

// Adds `length` bytes of `text`, a printed path, to `*hash` as the system
// finds a name: without regard to case where it ignores case, and with
// either separator where `\` is one.
void hash_text(audit_key* hash, const char* text, std::size_t length) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  for (std::size_t at = 0; at < length;) {
    unsigned byte = bytes[at];
    if (byte < 0x80 || !names_ignore_case || !names_are_utf8) {
      if (names_ignore_case && byte >= 'A' && byte <= 'Z') byte += 32;
      if (folder_separator == '\\' && byte == '\\') byte = '/';
      hash_byte(hash, byte);
      ++at;
      continue;
    }
    const utf8_character character = decode_utf8(bytes + at, length - at);
    if (character.length == 0 || is_surrogate(character.point)) {
      // A stray byte is a character of its own, never a code point's.
      hash_byte(hash, 0xFF);
      hash_byte(hash, byte);
      ++at;
      continue;
    }
    const std::uint32_t point = folded_case(character.point);
    hash_byte(hash, 0xFE);
    for (int shift = 0; shift < 32; shift += 8) hash_byte(hash, (point >> shift) & 0xFF);
    at += character.length;
  }
}

// The fingerprint of a path as printed, from the hash of its folder and
// its name.
audit_key key_of(audit_key folder_hash, const char* name, std::size_t name_length) {
  audit_key hash = folder_hash;
  hash_text(&hash, name, name_length);
  return hash == 0 ? 1 : hash;
}

// `hash` continued over the first `length` bytes of `path` as they
// print, a piece at a time.
audit_key printed_hash(audit_key hash, const char* path, std::size_t length) {
  for (std::size_t at = 0; at < length;) {
    char piece[64];
    const printed_text done = print_form(piece, sizeof piece, any_columns, path + at, length - at);
    hash_text(&hash, piece, done.written);
    at += done.read;
  }
  return hash;
}

// The slot of `key`: where it is, or the empty one where it would go.
std::size_t slot_of(audit_key key) {
  std::size_t slot = static_cast<std::size_t>(key) & run.key_mask;
  for (audit_key there; (there = key_at(slot)) != 0 && there != key;)
    slot = (slot + 1) & run.key_mask;
  return slot;
}

std::size_t size_slot(std::uint64_t size) { return static_cast<std::size_t>(size) & run.size_mask; }

// Opens unlisted file `file` by its path, reading none of it. Returns
// false where it cannot be opened.
bool open_unlisted(const unlisted& file, stream_handle* stream) {
  char path[open_path_size];
  if (file.path_length >= sizeof path) return false;
  std::memcpy(path, paths + file.path_at, file.path_length);
  path[file.path_length] = '\0';
  return stream_open(find_record{}, path, file.name_at, stream) == 0;
}

// The size of unlisted file `file`, as the system tells it once the file
// is open; unknown_size where it cannot be opened.
std::uint64_t size_of(const unlisted& file) {
  stream_handle stream;
  if (!open_unlisted(file, &stream)) return unknown_size;
  const std::uint64_t size = stream_size(stream);
  stream_close(stream);
  return size;
}

// Adds an unlisted entry whose path is the first `folder_length` bytes of
// `folder`, then the `name_length` bytes of `name`. Returns null when
// there is no room for it.
unlisted* add_unlisted(const char* folder, std::size_t folder_length, const char* name,
                       std::size_t name_length) {
  if (run.count == audit_unlisted_most ||
      run.paths_used + folder_length + name_length > audit_unlisted_bytes)
    return nullptr;
  unlisted& file = found[run.count];
  file.path_at = run.paths_used;
  file.name_at = folder_length;
  file.path_length = folder_length + name_length;
  std::memcpy(paths + run.paths_used, folder, folder_length);
  std::memcpy(paths + run.paths_used + folder_length, name, name_length);
  run.paths_used += file.path_length;
  ++run.count;
  return &file;
}

// Keeps the match `record` of the folder the first `folder_length` bytes
// of `pattern` name as a file unlisted. Returns false when there is no
// room for it.
bool keep(const char* pattern, std::size_t folder_length, const find_record& record) {
  unlisted* kept = add_unlisted(pattern, folder_length, record.name, std::strlen(record.name));
  if (!kept) return false;
  unlisted& file = *kept;
  file.size = found_size(record);
  if (file.size == unknown_size) file.size = size_of(file);
  file.state = unlisted_state::unread;
  file.next_of_size = 0;
  const std::size_t number = run.count;
  const std::size_t slot = size_slot(file.size);
  if (first_of_size[slot] == 0)
    first_of_size[slot] = number;
  else
    found[last_of_size[slot] - 1].next_of_size = number;
  last_of_size[slot] = number;
  return true;
}

walk_answer answer() { return run.too_many ? walk_answer::stop : walk_answer::go_on; }

// Keeps the folder that the first `length` bytes of `pattern` name, which
// the walk could not look in, in its place among the files unlisted, so
// that the report says so as the listing does.
void keep_unlisted_folder(const char* pattern, std::size_t length) {
  unlisted* folder = add_unlisted(pattern, length, "", 0);
  if (!folder)
    run.too_many = true;
  else
    folder->state = unlisted_state::folder;
}

// Looks at the files of the folder that the first `folder_length` bytes of
// `pattern` name, and keeps those the listing does not list; or keeps the
// folder, where the walk cannot look in it.
walk_answer look_in(void*, const char* pattern, std::size_t folder_length, walk_trouble why) {
  if (why != walk_trouble::none) {
    keep_unlisted_folder(pattern, folder_length);
    return answer();
  }
  // The folder as the listing names it: the listing's top folder where
  // the pattern's stands in for it.
  audit_key folder_hash = fnv_basis<audit_key>;
  std::size_t from = 0;
  if (run.moved_top) {
    hash_text(&folder_hash, run.listing_top, run.listing_top_length);
    from = run.walk.top_length;
  }
  folder_hash = printed_hash(folder_hash, pattern + from, folder_length - from);
  find_record record;
  while (!run.too_many && next_match(pattern, &record)) {
    char room[find_name_size];
    std::size_t length;
    const char* name = printed_name(record.name, room, &length);
    if (key_at(slot_of(key_of(folder_hash, name, length))) != 0) continue;
    if (!keep(pattern, folder_length, record)) run.too_many = true;
  }
  search_reset();
  return answer();
}

// Reads unlisted file `file` to its figures, once. Returns false once
// standard output has failed.
bool read_unlisted(unlisted& file) {
  if (file.state != unlisted_state::unread) return true;
  find_record record{};
  const char* path = paths + file.path_at;
  const std::size_t name_length = file.path_length - file.name_at;
  std::memcpy(record.name, path + file.name_at, name_length);
  record.name[name_length] = '\0';
  file_figures now{};
  int error;
  const reading result = read_match(path, file.name_at, 0, record, &now, &error);
  if (result == reading::output_lost) return false;
  file.now = now;
  file.state = result == reading::done  ? unlisted_state::read
               : result == reading::own ? unlisted_state::own
                                        : unlisted_state::unreadable;
  return true;
}

// True when unlisted file `file` is the file standard output writes, or
// the check's listing.
bool is_own(unlisted& file) {
  if (file.state == unlisted_state::own) return true;
  if (file.state != unlisted_state::unread) return false;
  stream_handle stream;
  if (!open_unlisted(file, &stream)) return false;
  const bool own = stream_is_own(stream);
  stream_close(stream);
  if (own) file.state = unlisted_state::own;
  return own;
}

// Makes room, afresh, for the fingerprints of a listing that names
// `listed` files.
void audit_room(std::size_t listed) {
  run.room = listed;
  run.noted = 0;
  run.overflow = false;
  const std::size_t slots = table_size(listed);
  run.key_mask = slots - 1;
  std::memset(key_bytes(), 0, slots * sizeof(audit_key));
  // The files unlisted by size, in about as many slots as the listing
  // has sizes.
  const std::size_t sizes = table_size(listed, size_slots);
  run.size_mask = sizes - 1;
  std::memset(first_of_size, 0, sizes * sizeof first_of_size[0]);
  run.after_folder = false;
}

// Takes the first `length` bytes of `folder`, the folder of a block of the
// listing as printed: the listing's top folder is what every block's
// folder begins with.
void take_top(const char* folder, std::size_t length) {
  std::size_t& top = run.listing_top_length;
  if (!run.top_known) {
    run.top_known = true;
    std::memcpy(run.listing_top, folder, length);
    top = length;
  }
  // What every block's folder begins with, folder by folder.
  std::size_t common = 0;
  while (common < top && common < length && folder[common] == run.listing_top[common]) ++common;
  if (common < top) {
    while (common > 0 && !is_separator(run.listing_top[common - 1])) --common;
    top = common;
  }
  // A listing whose folders all lie under the pattern's top folder is
  // read where it is: its own top folder may be deeper, where the top
  // held no file. The current folder is no top where the listing's is
  // another.
  const bool under =
      top >= run.top_printed && std::memcmp(run.listing_top, run.top, run.top_printed) == 0;
  run.moved_top = !under || (run.top_printed == 0 && top > 0);
}

}  // namespace

void audit_begin(const char* pattern) {
  run = audit_run{};
  run.on = true;
  audit_room(first_room);
  run.walk = plan_walk(pattern);
  const std::size_t typed = run.walk.top_length < sizeof run.top ? run.walk.top_length : 0;
  run.top_printed = print_form(run.top, sizeof run.top, any_columns, pattern, typed).written;
}

bool auditing() { return run.on; }

void audit_end() { run.on = false; }

std::size_t audit_where(const char* folder, std::size_t length, char* out) {
  const bool under = run.on && run.moved_top && length >= run.listing_top_length &&
                     std::memcmp(folder, run.listing_top, run.listing_top_length) == 0;
  if (!under) {
    std::memcpy(out, folder, length);
    return length;
  }
  std::memcpy(out, run.top, run.top_printed);
  const std::size_t rest = length - run.listing_top_length;
  std::memcpy(out + run.top_printed, folder + run.listing_top_length, rest);
  return run.top_printed + rest;
}

void audit_line(const listing_line& read) {
  if (starts_block(read, &run.after_folder)) {
    const std::size_t length = read.kind == line_kind::folder ? read.length : 0;
    take_top(read.text, length);
    run.block_hash = fnv_basis<audit_key>;
    hash_text(&run.block_hash, read.text, length);
  }
  if (read.kind != line_kind::file && read.kind != line_kind::no_figures) return;
  if (run.noted == run.room) {
    run.overflow = true;
    return;
  }
  const audit_key key = key_of(run.block_hash, read.text, read.length);
  const std::size_t slot = slot_of(key);
  run.noted += key_at(slot) == 0;
  set_key(slot, key);
}

audit_reading audit_taken(std::size_t named) {
  if (named > audit_listed_most) return audit_reading::too_many;
  if (!run.overflow) return audit_reading::ready;
  audit_room(named);
  return audit_reading::again;
}

audit_walked audit_walk() {
  search_reset();
  search_names_only(true);
  walk_tree(run.walk, {look_in, nullptr});
  search_names_only(false);
  search_reset();
  return run.too_many ? audit_walked::too_many : audit_walked::done;
}

audit_pairing audit_pair(const file_figures& listed, std::size_t* number) {
  for (std::size_t next = first_of_size[size_slot(listed.length)]; next != 0;) {
    unlisted& file = found[next - 1];
    const std::size_t at = next;
    next = file.next_of_size;
    if (file.state == unlisted_state::taken) continue;
    if (file.size != listed.length) continue;
    if (!read_unlisted(file)) return audit_pairing::output_lost;
    if (file.state != unlisted_state::read || file.now.length != listed.length ||
        file.now.checksum != listed.checksum)
      continue;
    file.state = unlisted_state::taken;
    *number = at - 1;
    return audit_pairing::found;
  }
  return audit_pairing::none;
}

audit_new audit_next_new(std::size_t* number) {
  for (std::size_t next = *number + 1; next < run.count; ++next) {
    if (found[next].state == unlisted_state::taken || is_own(found[next])) continue;
    *number = next;
    return found[next].state == unlisted_state::folder ? audit_new::folder : audit_new::file;
  }
  return audit_new::none;
}

const char* audit_path(std::size_t number, std::size_t* length) {
  *length = found[number].path_length;
  return paths + found[number].path_at;
}
