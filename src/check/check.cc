// SPDX-License-Identifier: MIT
#include "check/check.h"

#include <cstdint>
#include <cstring>

#include "check/audit.h"
#include "check/listing_reader.h"
#include "check/verdict.h"
#include "hints.h"
#include "line_writer.h"
#include "listing_format.h"
#include "messages.h"
#include "output.h"
#include "platform.h"
#include "printable.h"
#include "progress.h"
#include "read_match.h"
#include "search/file_search.h"
#include "search/pattern.h"

namespace {

// A listed file, and what the check has found of it.
enum class found : std::uint8_t {
  nothing,     // no file of its name yet
  other,       // a file of its name, whose figures (`now`) are not those listed
  same,        // a file of its name with its length and CRC-32
  unreadable,  // a file of its name that could not be opened or read (`error`)
  own,         // the listing being read, or the file standard output writes: never judged
};
struct entry {
  file_figures listed, now;
  std::uint32_t name_at;  // in `names`
  std::uint16_t name_length;
  found state;
  bool alike;  // another listed file of the batch has its name
  int error;
};

// One batch: the files of as many of the listing's lines as it holds, in
// the listing's order; their names and their blocks' folders as printed,
// back to back; a table of one block's files by name. An empty batch has
// room for the longest name and folder a line holds, so that every batch
// takes a file.
// A folder read under an audit's pattern may be longer by a path.
constexpr std::size_t folder_size = longest_listing_line + open_path_size;
constexpr std::size_t names_size = check_batch * 32 + longest_listing_line + folder_size;
// The table by name: a power of two at least twice the files, so that a
// probe ends soon; only as much of it as a block needs is used.
constexpr std::size_t most_slots = [] {
  std::size_t count = 16;
  while (count < check_batch * 2) count *= 2;
  return count;
}();
entry entries[check_batch];
char names[names_size];
std::uint32_t slots[most_slots];  // an entry's number and 1; 0 where empty

// The files of one block of the listing in the batch, all in one folder.
struct block {
  std::uint32_t folder_at;  // in `names`
  std::uint32_t folder_length;
  std::uint32_t first, end;  // its entries
};
block blocks[check_batch];

struct batch_state {
  std::size_t count, names_used, blocks;
  std::size_t slot_mask;  // the slots in use, less 1
  std::size_t next;       // the listed file looked at first for the next file found
  std::size_t reported;   // the first listed file of the block not reported yet
  // The folder of the block being checked as the system names it: as
  // printed, or the folder that prints so.
  const char* here;
  std::size_t here_length;
  const folder_record* within;  // the search it is the latest folder of, or null (find_folder)
  bool found_any;               // the search of the folder found a file
  // The folder of the block being read, as printed (under an audit's
  // pattern, audit_folder); the current one where it names none.
  char folder[folder_size];
  std::size_t folder_length;
  bool in_batch;      // the block being read has a block in the batch
  bool after_folder;  // its `Listing for` line came last: the heading is its
  bool once;          // the listing is read once, as it comes (a pipe)
  bool pending;       // the line read last is a file the batch had no room for
  std::uint32_t files_taken;
  // The folder of the listing's first file, as printed.
  char first_folder[longest_listing_line];
  std::size_t first_folder_length;
};
batch_state batch;

// What the check has found, file by file.
struct tally_state {
  std::uint32_t files, without_figures;
  std::uint32_t by_verdict[verdict_count];
  std::uint32_t listed;      // file lines in the listing; 0 where it is read once
  std::uint32_t read_first;  // listing_sum of its first reading, where it is read twice
  bool unlisted_folders;     // the audit could not look in every folder
};
// The verdicts a summary counts: an audit's too.
std::size_t verdicts_shown() {
  return auditing() ? verdict_count : static_cast<std::size_t>(verdict::moved);
}
tally_state tally;

// The summary so far, marked as cut short, for an interrupt to write
// after the verdicts gathered: its length is 0 while it is rewritten. Each
// count in it ends at its place in `count_ends` (the files', then each
// verdict's), where it goes up by one in place, as a verdict is counted,
// rather than the whole line being written again.
char cut_short[200];
volatile int cut_short_length = 0;
std::size_t count_ends[1 + verdict_count];
const char* line_end = "\n";  // the system's, which the interrupt writes as it is

constexpr const char* lost_report = "can't write the report";

// Says that the listing `path` cannot be checked, and why: `reason`, then
// the system's words for `error` where it is not 0.
int refuse(const char* path, const char* reason, int error, std::uint32_t line = 0) {
  say_begin();
  say_printable(path, std::strlen(path));
  if (line != 0) {
    say(": line ");
    say_number(line);
  }
  say(reason);
  if (error != 0) {
    say(": ");
    say_reason(error);
  }
  say_end();
  return check_unusable;
}

// How a line read ends the check, where it is no part of a listing: 0
// where it is, or the exit status after saying why.
int refuse_foreign(const char* path, next_line next, line_kind kind) {
  if (next != next_line::too_long && kind != line_kind::foreign) return 0;
  return refuse(path, " is no part of a listing", 0, listing_line_number());
}

// Follows the folder of the block that `read` belongs to into `folder`
// and `*length`: a `Listing for` line names it, and a heading that follows
// none starts a block of the current folder; under an audit, the folder
// where its files are looked for now. Returns true where a block starts.
bool follow_folder(const listing_line& read, char* folder, std::size_t* length,
                   bool* after_folder) {
  const bool starts =
      read.kind == line_kind::folder || (read.kind == line_kind::heading && !*after_folder);
  if (read.kind != line_kind::blank) *after_folder = read.kind == line_kind::folder;
  if (!starts) return false;
  const std::size_t typed = read.kind == line_kind::folder ? read.length : 0;
  if (auditing()) audit_top(read.text, typed);
  *length = audit_folder(read.text, typed, folder);
  return true;
}

// Reads the listing whole and takes it again from its first line: its
// file lines counted in `*files`, and those that name a file in `*named`;
// with `note`, each file it names noted for the audit, by its path as the
// listing prints it. Returns 0, or the
// exit status after saying why it cannot be checked.
int read_whole(const char* path, bool note, std::uint32_t* files, std::uint32_t* named) {
  // The batch's folder is free until the files are checked.
  std::size_t folder_length = 0;
  bool after_folder = false;
  *files = *named = 0;
  const char* line;
  std::size_t length;
  next_line next;
  while ((next = listing_next(&line, &length)) == next_line::line || next == next_line::too_long) {
    const listing_line read = read_line(line, length);
    if (const int status = refuse_foreign(path, next, read.kind); status != 0) return status;
    const bool names_file = read.kind == line_kind::file || read.kind == line_kind::no_figures;
    *files += read.kind == line_kind::file;
    *named += names_file;
    if (follow_folder(read, batch.folder, &folder_length, &after_folder) && note)
      audit_block(read.text, read.kind == line_kind::folder ? read.length : 0);
    if (note && names_file) audit_listed(read.text, read.length);
  }
  const int error = listing_error();
  tally.read_first = listing_sum();
  if (next == next_line::failed || !listing_rewind())
    return refuse(path, ": can't read the listing", error);
  return *files == 0 ? refuse(path, ": nothing to check", 0) : 0;
}

// Where the listing can be read again, reads it whole before any file is
// read, and with a `pattern`, notes each file it names and looks at the
// files the pattern matches: where a line is no part of a listing, or
// none lists a file, nothing is checked. A listing that comes through a
// pipe is read once, as the files are checked, and cannot be audited.
// Returns 0, or the exit status after saying why.
int read_ahead_of_files(const char* path, const char* pattern) {
  batch.once = !listing_rewind();
  if (batch.once)
    return pattern ? refuse(path, ": a listing read once, as through a pipe, can't be audited", 0)
                   : 0;
  std::uint32_t files, named;
  if (pattern) audit_begin(pattern);
  if (const int status = read_whole(path, pattern != nullptr, &files, &named); status != 0)
    return status;
  tally.listed = files;
  if (!pattern) return 0;
  if (!audit_holds(named)) return refuse(path, ": too many files to audit at once", 0);
  if (!audit_noted_all()) {
    audit_room(named);
    if (const int status = read_whole(path, true, &files, &named); status != 0) return status;
  }
  if (audit_walk() == audit_walked::too_many)
    return refuse(path, ": too many files that it does not list to audit at once", 0);
  return 0;
}

// Opens the listing and reads what it can of it before any file is read
// (read_ahead_of_files). Returns 0, or the exit status after saying why.
int read_through(const char* path, const char* pattern) {
  if (const int error = listing_open(path); error != 0) {
    if (error == input_folder) return refuse(path, " is a folder, not a listing", 0);
    refuse(path, ": can't open the listing", error);
    hint_listing_option(path);
    return check_unusable;
  }
  const int status = read_ahead_of_files(path, pattern);
  if (status != 0) listing_close();
  return status;
}

// A hash of `length` bytes of `text`: FNV-1a.
std::uint32_t hash_of(const char* text, std::size_t length) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < length; ++i)
    hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
  return hash;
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
                            0};
  blocks[batch.blocks - 1].end = static_cast<std::uint32_t>(batch.count);
  return true;
}

// Puts the files of `files` in the table by name, in their order.
void index_block(const block& files) {
  std::size_t count = 16;
  while (count < (files.end - files.first) * 2) count *= 2;
  batch.slot_mask = count - 1;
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

// How far fill_batch took the listing; `changed`, all of it, but not as
// it read before the files were checked.
enum class filled { all, more, failed, foreign, changed };

// Takes a line of the listing into the batch. Returns false, leaving it
// pending, when it is a file the batch has no room for.
bool take_line(const listing_line& read) {
  if (read.kind == line_kind::file && !add_entry(read)) return false;
  if (follow_folder(read, batch.folder, &batch.folder_length, &batch.after_folder))
    batch.in_batch = false;
  tally.without_figures += read.kind == line_kind::no_figures;
  return true;
}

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

// The listed file after `number` in the table whose name is that of
// `file`, or 0.
std::uint32_t next_alike(const entry& file, std::uint32_t number) {
  return file.alike ? slots[slot_of(names + file.name_at, file.name_length, number)] : 0;
}

// Takes what reading a file of the folder found for the listed files whose
// names print as its does, the first being file `first`: the first whose
// figures it has, otherwise the first of which nothing was found.
void match_file(std::uint32_t first, reading result, const file_figures& now, int error) {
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

// Writes the figure `shown` of `figures` as the listing prints it; a date
// with its time.
void put_figure(line_writer& out, figure shown, const file_figures& figures) {
  write_figure(out, shown, figures);
  if (shown != figure::date) return;
  out.blanks(gap);
  write_figure(out, figure::time, figures);
}

// Writes what differs between a file's figures as listed and now, as in
// "  length 12 -> 14, CRC-32 ...".
void put_differences(line_writer& out, const file_figures& listed, const file_figures& now) {
  const struct {
    bool differs;
    const char* label;
    figure shown;
  } differences[] = {
      {listed.length != now.length, "length ", figure::length},
      {listed.checksum != now.checksum, "CRC-32 ", figure::checksum},
      {listed.date != now.date || listed.time != now.time, "date ", figure::date},
  };
  const char* before = "  ";
  for (const auto& difference : differences) {
    if (!difference.differs) continue;
    out.text(before);
    out.text(difference.label);
    put_figure(out, difference.shown, listed);
    out.text(" -> ");
    put_figure(out, difference.shown, now);
    before = ", ";
  }
}

// Prints the line of a file that is not as listed: its path as the listing
// gives it, its verdict and what differs. Returns false once standard
// output has failed.
bool report(const entry& file, const block& files, verdict said, const char* words,
            std::size_t moved_to) {
  write_printable(output_write, names + files.folder_at, files.folder_length);
  write_printable(output_write, names + file.name_at, file.name_length);
  char line[256];
  line_writer out{line};
  out.blanks(gap);
  out.text(verdict_words[static_cast<std::size_t>(said)]);
  if (said == verdict::moved) {
    out.blanks(gap);
    std::size_t length;
    const char* path = audit_path(moved_to, &length);
    if (!output_write(line, out.length_from(line)) || !write_printable(output_write, path, length))
      return false;
    return output_write("\n", 1);
  }
  if (said == verdict::unreadable) {
    // A device, or a path too long to open, has no words of the system's.
    if (words) {
      out.blanks(gap);
      out.text(words);
    } else if (file.error != 0) {
      out.blanks(gap);
      error_words(file.error, out.next, 100);
      out.next += std::strlen(out.next);
    }
  } else if (said != verdict::missing) {
    put_differences(out, file.listed, file.now);
  }
  out.put('\n');
  return output_write(line, out.length_from(line));
}

// The verdict on a listed file, from what the check found of it.
verdict verdict_on(const entry& file) {
  switch (file.state) {
    case found::nothing:
      return verdict::missing;
    case found::unreadable:
      return verdict::unreadable;
    case found::same:
      return verdict::ok;
    default:
      return judge(file.listed, file.now);
  }
}

// The path of the listed file `file` in the folder being checked, in a
// buffer the next call reuses, its length in `*length`; null where no path
// here can hold it.
char* path_of(const entry& file, std::size_t* length) {
  static char path[open_path_size];
  *length = batch.here_length + file.name_length;
  if (*length >= sizeof path) return nullptr;
  std::memcpy(path, batch.here, batch.here_length);
  std::memcpy(path + batch.here_length, names + file.name_at, file.name_length);
  path[*length] = '\0';
  return path;
}

// Where a listed file is missing because something that is no file has
// its name now (a folder, say), words for what it is; otherwise null.
const char* no_file_words(const entry& file) {
  std::size_t length;
  const char* path = path_of(file, &length);
  if (!path) return nullptr;
  switch (path_kind_of(path)) {
    case path_kind::folder:
      return "a folder";
    case path_kind::device:
      return "a device";
    case path_kind::fifo:
      return "a FIFO";
    case path_kind::other:
      return "not a regular file";
    default:
      return nullptr;
  }
}

// Writes the summary, "Checked N: ...", in `line` (room for 200 bytes),
// its line ending in `end`; `cut` marks it as cut short, and `ends`, where
// not null, takes where each count ends.
std::size_t format_summary(char* line, bool cut, const char* end, std::size_t* ends = nullptr) {
  line_writer out{line};
  out.text("Checked ");
  out.decimal(tally.files);
  if (ends) ends[0] = out.length_from(line);
  if (cut) out.text(", cut short");
  out.text(": ");
  for (std::size_t said = 0; said < verdicts_shown(); ++said) {
    if (said > 0) out.text(", ");
    out.decimal(tally.by_verdict[said]);
    if (ends) ends[1 + said] = out.length_from(line);
    out.put(' ');
    out.text(verdict_words[said]);
  }
  out.text("; ");
  out.decimal(tally.without_figures);
  out.text(" without figures");
  out.text(end);
  return out.length_from(line);
}

// Adds one to the count in the summary so far that ends at `end`. Returns
// false where it needs a digit more.
bool count_up(std::size_t end) {
  for (std::size_t at = end; at-- > 0 && cut_short[at] != ' ';) {
    if (cut_short[at] != '9') {
      ++cut_short[at];
      return true;
    }
    cut_short[at] = '0';
  }
  return false;
}

// Writes the summary so far again, for an interrupt to write.
void rewrite_summary() {
  cut_short_length = 0;
  cut_short_length = static_cast<int>(format_summary(cut_short, true, line_end, count_ends));
}

// Counts a verdict, and has an interrupt write the summary so far.
void count(verdict said) {
  ++tally.files;
  ++tally.by_verdict[static_cast<std::size_t>(said)];
  const int length = cut_short_length;
  cut_short_length = 0;
  if (length == 0 || !count_up(count_ends[0]) ||
      !count_up(count_ends[1 + static_cast<std::size_t>(said)]))
    return rewrite_summary();
  cut_short_length = length;
}

// Reports the verdict on each listed file of `files` from the first not
// yet reported, in order, while it is settled: found with its figures,
// or, where no other listed file prints as it does, found at all; with
// `all`, every one, the folder read to its end. Returns false once
// standard output has failed.
bool report_settled(const block& files, bool all) {
  for (; batch.reported < files.end; ++batch.reported) {
    const entry& file = entries[batch.reported];
    const bool settled = file.state == found::same || file.state == found::own ||
                         (file.state != found::nothing && !file.alike);
    if (!all && !settled) return true;
    if (file.state == found::own) continue;
    verdict said = verdict_on(file);
    const char* words = nullptr;
    if (said == verdict::missing && (words = no_file_words(file)) != nullptr)
      said = verdict::unreadable;
    // Gone from its place: moved, where a file the listing does not list
    // is it, whole.
    std::size_t moved_to = 0;
    if (said == verdict::missing && auditing()) {
      const audit_pairing pairing = audit_pair(file.listed, &moved_to);
      if (pairing == audit_pairing::output_lost) return false;
      if (pairing == audit_pairing::found) said = verdict::moved;
    }
    count(said);
    if (said != verdict::ok && !report(file, files, said, words, moved_to)) return false;
  }
  return true;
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
      break;
    }
  }
}

// Reads a file found in the folder of `files` for the listed files whose
// names print as its does, the first being file `first`, and reports those
// settled. Returns false once standard output has failed.
bool take_found(const block& files, std::uint32_t first, const find_record& record) {
  file_figures now{};
  int error;
  const reading result = read_match(batch.here, batch.here_length, 0, record, &now, &error);
  if (result == reading::output_lost) return false;
  match_file(first, result, printed_stamp(now), error);
  progress_listed();
  return report_settled(files, false);
}

// Looks for the file `path` names as the system's search finds a name:
// without regard to case where the system ignores it. Returns true, with
// `*record` filled, where it is there.
bool find_name(const char* path, find_record* record) {
  search_within(batch.within);
  const bool found = next_match(path, record) != 0;
  search_reset();
  return found;
}

// Looks for each listed file of `files` not found yet by its name, as the
// system finds one: in a folder that is here but cannot be read
// (`unread`, the system's reason; 0 where it can), as the listing finds a
// name there; without regard to case where the system ignores it; and a
// name that ends in a dot, as MS-DOS prints one without an extension,
// without the dot too. A file not found where the folder cannot be
// searched either is unreadable for that reason. Returns false once
// standard output has failed.
bool check_by_name(const block& files, int unread) {
  for (std::uint32_t number = files.first + 1; number <= files.end; ++number) {
    entry& listed = entries[number - 1];
    const char* name = names + listed.name_at;
    const bool dotted = listed.name_length > 1 && name[listed.name_length - 1] == '.';
    if (listed.state != found::nothing || (unread == 0 && !names_ignore_case && !dotted)) continue;
    std::size_t length;
    char* path = path_of(listed, &length);
    if (!path) continue;
    find_record record;
    bool found = find_name(path, &record);
    if (!found && dotted) {
      path[--length] = '\0';
      found = find_name(path, &record);
    }
    if (found) {
      if (!take_found(files, number, record)) return false;
    } else if (unread != 0 && folder_error(path, length) == unread) {
      listed.state = found::unreadable;
      listed.error = unread;
    }
  }
  return true;
}

// The searches for folders that found the folder of the block being
// checked, a level each, kept open while it is: a folder whose name is
// not what it prints as, or holds a separator (`\` on Linux), is opened
// through its parent, as the tree walk opens one.
constexpr std::size_t most_levels = 16;
folder_record levels[most_levels];
std::size_t levels_open = 0;

void end_levels() {
  while (levels_open > 0) folder_end(&levels[--levels_open]);
}

// Looks among the folders of the first `done` bytes of `real` for one
// whose name prints as `printed` begins, up to a separator; keeps its
// search open and adds it, with that separator, to `real`. Returns the
// bytes of `printed` it took, or 0.
std::size_t find_among(const char* printed, std::size_t length, char* real, std::size_t done,
                       const folder_record* parent) {
  if (levels_open == most_levels) return 0;
  folder_record& folder = levels[levels_open];
  if (folder_first(real, done, parent, &folder) != folder_search::found) return 0;
  do {
    char shown[find_name_size];
    const std::size_t name_length = std::strlen(folder.name);
    const std::size_t size =
        print_form(shown, sizeof shown, any_columns, folder.name, name_length).written;
    if (size < length && is_separator(printed[size]) && std::memcmp(shown, printed, size) == 0 &&
        done + name_length + 2 <= open_path_size) {
      std::memcpy(real + done, folder.name, name_length);
      real[done + name_length] = printed[size];
      real[done + name_length + 1] = '\0';
      ++levels_open;
      return size + 1;
    }
  } while (folder_next(&folder));
  return 0;
}

// Finds the folder that the `length` bytes of `printed` name as a listing
// prints it, a folder at a time: each as it is where it is there, else
// the one among its parent's folders that prints so (a name that prints
// with `?`, or holds `\` on Linux). Writes it in `real` (room for
// open_path_size bytes) and returns its length, or 0 where none prints so;
// `*within`, the search it was found in as its latest folder, or null
// where it was found by its path.
std::size_t find_folder(const char* printed, std::size_t length, char* real,
                        const folder_record** within) {
  std::size_t done = 0;
  *within = nullptr;
  for (std::size_t at = 0; at < length;) {
    std::size_t end = at;
    while (end < length && !is_separator(printed[end])) ++end;
    if (end == length || done + end - at + 2 > open_path_size) return 0;
    const std::size_t size = end - at;
    std::memcpy(real + done, printed + at, size + 1);
    real[done + size + 1] = '\0';
    // A root, a drive, `.` or `..`, or a folder of that very name.
    std::size_t taken = size == 0 || path_kind_of(real) == path_kind::folder ? size + 1 : 0;
    std::size_t added = taken;
    if (taken == 0) {
      taken = find_among(printed + at, length - at, real, done, *within);
      added = taken == 0 ? 0 : std::strlen(real + done);
      *within = taken == 0 ? nullptr : &levels[levels_open - 1];
    } else {
      *within = nullptr;
    }
    if (taken == 0) return 0;
    done += added;
    at += taken;
  }
  return done;
}

// Reads each file of the folder `batch.here` names whose name prints as
// one of `files`' does, and reports each listed file's verdict as soon as
// it is settled. Returns false once standard output has failed.
bool search_here(const block& files) {
  static char pattern[open_path_size + 4];
  std::memcpy(pattern, batch.here, batch.here_length);
  std::memcpy(pattern + batch.here_length, "*.*", 4);
  batch.next = files.first;
  find_record record;
  bool any = false;
  search_within(batch.within);
  while (next_match(pattern, &record)) {
    any = true;
    char printed[find_name_size];
    std::size_t length =
        print_form(printed, sizeof printed, any_columns, record.name, std::strlen(record.name))
            .written;
    // The blanks that end a name do not show in a listing.
    while (length > 0 && printed[length - 1] == ' ') --length;
    const std::uint32_t first = listed_as(files, printed, length);
    if (first != 0 && !take_found(files, first, record)) {
      search_reset();
      return false;
    }
  }
  batch.found_any = any;
  return true;
}

// Reads each file of the folder of `files` whose name prints as one of
// theirs does, and reports each listed file's verdict as soon as it is
// settled, in the listing's order. Returns false once standard output has
// failed.
bool check_folder(const block& files) {
  static char real[open_path_size];
  batch.reported = files.first;
  batch.here = names + files.folder_at;
  batch.here_length = files.folder_length;
  batch.within = nullptr;
  // A folder no path here can hold: its files are missing.
  if (files.folder_length >= open_path_size) return report_settled(files, true);
  index_block(files);
  if (!search_here(files)) return false;
  int unread = 0;
  if (!batch.found_any && files.folder_length > 0) {
    // Nothing found: the folder may be here and not be read, or be one
    // whose name prints otherwise than it is.
    std::memcpy(real, batch.here, batch.here_length);
    real[batch.here_length] = '\0';
    if (path_kind_of(real) == path_kind::folder) {
      unread = folder_error(real, batch.here_length);
    } else if (const std::size_t length =
                   find_folder(batch.here, batch.here_length, real, &batch.within)) {
      batch.here = real;
      batch.here_length = length;
      if (!search_here(files)) {
        end_levels();
        return false;
      }
    } else {
      end_levels();
    }
  }
  const bool output_ok = check_by_name(files, unread);
  end_levels();
  batch.within = nullptr;
  if (!output_ok) return false;
  take_repeated(files);
  return report_settled(files, true);
}

// Checks the batch's files, a block at a time. Returns false once standard
// output has failed.
bool check_batch_files() {
  for (std::size_t i = 0; i < batch.blocks; ++i)
    if (!check_folder(blocks[i])) return false;
  return true;
}

// Reports each file the pattern matches that the listing does not list
// and no listed file moved to, in the order a listing lists them.
// Returns false once standard output has failed.
bool report_new() {
  std::size_t number = first_unlisted;
  for (audit_new next; (next = audit_next_new(&number)) != audit_new::none;) {
    std::size_t length;
    const char* path = audit_path(number, &length);
    if (next == audit_new::folder) {
      // Not every file could be looked at.
      tally.unlisted_folders = true;
      if (!write_named_line(output_write, words_no_folder, path, length)) return false;
      continue;
    }
    count(verdict::added);
    char line[32];
    line_writer out{line};
    out.blanks(gap);
    out.text(verdict_words[static_cast<std::size_t>(verdict::added)]);
    out.put('\n');
    if (!write_printable(output_write, path, length) || !output_write(line, out.length_from(line)))
      return false;
  }
  return true;
}

// Prints the summary: how many files were checked, of each verdict, and
// how many the listing gave without figures.
bool summarise() {
  char line[200];
  return output_write(line, format_summary(line, false, "\n"));
}

// The exit status once every file is judged: all as listed, or not.
check_status status_of(const tally_state& found) {
  return found.by_verdict[static_cast<std::size_t>(verdict::ok)] == found.files &&
                 !found.unlisted_folders
             ? check_all_ok
             : check_some_bad;
}

}  // namespace

int run_check(int argc, const char* const* argv) {
  messages_from("zepcheck");
  output_reset();
  search_reset();
  audit_end();
  if (argc != 2 && argc != 3) {
    const char usage[] = "Usage: ZEPCHECK [listing] [pattern]\n";
    if (!output_write(usage, sizeof usage - 1) || !output_flush())
      output_report_failure(lost_report);
    hint_check_arguments(argc, argv);
    return check_unusable;
  }
  const char* path = argv[1];
  batch = batch_state{};
  tally = tally_state{};
  const char* pattern = argc == 3 ? argv[2] : nullptr;
  const int status = read_through(path, pattern);
  if (status != 0) return status;

  line_end = stdout_kind().line_end;
  rewrite_summary();
  on_interrupt(interrupt_text::last, cut_short, &cut_short_length);
  progress_begin("checked", tally.listed);
  filled state = filled::more;
  bool output_ok = true;
  while (state == filled::more && output_ok) {
    state = fill_batch();
    rewrite_summary();
    output_ok = batch.count == 0 || check_batch_files();
  }
  // A listing changed while it was checked may name files the audit did
  // not note: none of them is said to be new.
  if (state == filled::all && !batch.once && listing_sum() != tally.read_first)
    state = filled::changed;
  if (state == filled::all && output_ok && auditing()) output_ok = report_new();
  progress_erase();
  cut_short_length = 0;
  const int error = listing_error();
  listing_close();
  if (state == filled::failed || state == filled::foreign || state == filled::changed) {
    output_flush();
    if (state == filled::changed) return refuse(path, " changed while it was checked", 0);
    return state == filled::foreign
               ? refuse(path, " is no part of a listing", 0, listing_line_number())
               : refuse(path, ": can't read the listing", error);
  }
  if (batch.files_taken == 0) return refuse(path, ": nothing to check", 0);
  output_ok = output_ok && summarise();
  if (!output_flush() || !output_ok) {
    output_report_failure(lost_report);
    return check_some_bad;
  }
  if (tally.files > 0 &&
      tally.by_verdict[static_cast<std::size_t>(verdict::missing)] == tally.files)
    hint_nothing_found(batch.first_folder, batch.first_folder_length);
  return status_of(tally);
}
