// SPDX-License-Identifier: MIT
// The check's run: the listing read whole where it can be read again,
// then batch by batch, each block's folder searched once for the files it
// lists, and each listed file's verdict reported as soon as it is settled.
#include "check/check.h"

#include <cstdint>
#include <cstring>

#include "check/audit.h"
#include "check/batch.h"
#include "check/find_printed.h"
#include "check/listing_reader.h"
#include "check/report.h"
#include "check/verdict.h"
#include "hints.h"
#include "listing_format.h"
#include "messages.h"
#include "output.h"
#include "platform.h"
#include "progress.h"
#include "read_match.h"
#include "search/file_search.h"

namespace {

// How the listing is read, and the folder of the block being checked.
struct run_state {
  bool once;                 // the listing is read once, as it comes (a pipe)
  std::uint32_t listed;      // file lines in the listing; 0 where it is read once
  std::uint32_t read_first;  // listing_sum of its first reading, where it is read twice
  std::size_t reported;      // the first listed file of the block not reported yet
  // The folder of the block being checked as the system names it: as
  // printed, or the folder that prints so.
  const char* here;
  std::size_t here_length;
  const folder_record* within;  // the search it is the latest folder of, or null (find_folder)
  bool found_any;               // the search of the folder found a file
  // The listing's own last write, packed (input_written), where it has
  // one: a file written since was written after it was listed.
  bool dated;
  std::uint32_t written;
};

// A packed date and time as one number that grows with them.
std::uint32_t stamp_of(std::uint16_t date, std::uint16_t time) {
  return static_cast<std::uint32_t>(date) << 16 | time;
}
run_state run;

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

// Reads the listing whole and takes it again from its first line: its
// file lines counted in `*files`, and those that name a file in `*named`;
// with `note`, each file it names noted for the audit, by its path as the
// listing prints it. Returns 0, or the
// exit status after saying why it cannot be checked.
int read_whole(const char* path, bool note, std::uint32_t* files, std::uint32_t* named) {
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
    if (note) audit_line(read);
  }
  const int error = listing_error();
  run.read_first = listing_sum();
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
  run.once = !listing_rewind();
  if (run.once)
    return pattern ? refuse(path, ": a listing read once, as through a pipe, can't be audited", 0)
                   : 0;
  std::uint32_t files, named;
  if (pattern) {
    hint_audit_pattern(path, pattern);
    audit_begin(pattern);
  }
  if (const int status = read_whole(path, pattern != nullptr, &files, &named); status != 0)
    return status;
  run.listed = files;
  if (!pattern) return 0;
  const audit_reading taken = audit_taken(named);
  if (taken == audit_reading::too_many) return refuse(path, ": too many files to audit at once", 0);
  if (taken == audit_reading::again) {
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
    if (error == input_device) return refuse(path, " is a device, not a listing", 0);
    refuse(path, ": can't open the listing", error);
    hint_listing_option(path);
    return check_unusable;
  }
  std::uint16_t date, time;
  run.dated = input_written(&date, &time);
  run.written = stamp_of(date, time);
  const int status = read_ahead_of_files(path, pattern);
  if (status != 0) listing_close();
  return status;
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
      return judge(file.listed, file.now, file.written_after);
  }
}

// The path of the listed file `file` in the folder being checked, in a
// buffer the next call reuses, its length in `*length`; null where no path
// here can hold it.
char* path_of(const entry& file, std::size_t* length) {
  static char path[open_path_size];
  *length = run.here_length + file.name_length;
  if (*length >= sizeof path) return nullptr;
  std::memcpy(path, run.here, run.here_length);
  std::memcpy(path + run.here_length, batch_text(file.name_at), file.name_length);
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

// Reports the verdict on each listed file of `files` from the first not
// yet reported, in order, while it is settled: found with its figures,
// or, where no other listed file prints as it does, found at all; with
// `all`, every one, the folder read to its end. Returns false once
// standard output has failed.
bool report_settled(const block& files, bool all) {
  for (; run.reported < files.end; ++run.reported) {
    const entry& file = batch_entry(static_cast<std::uint32_t>(run.reported));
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
    report_count(said);
    if (said != verdict::ok && !report_file(file, files, said, words, moved_to)) return false;
  }
  return true;
}

// Reads a file found in the folder of `files` for the listed files whose
// names print as its does, the first being file `first`, and reports those
// settled. Returns false once standard output has failed.
bool take_found(const block& files, std::uint32_t first, const find_record& record) {
  file_figures now{};
  int error;
  const reading result = read_match(run.here, run.here_length, 0, record, &now, &error);
  if (result == reading::output_lost) return false;
  // The listing's last write and a file's share their two-second steps: a
  // file written in the same step as the listing's end was written after
  // the file was listed.
  const bool after = run.dated && stamp_of(now.date, now.time) >= run.written;
  match_file(first, result, printed_stamp(now), error, after);
  progress_listed();
  return report_settled(files, false);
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
    entry& listed = batch_entry(number - 1);
    const char* name = batch_text(listed.name_at);
    const bool dotted = listed.name_length > 1 && name[listed.name_length - 1] == '.';
    if (listed.state != found::nothing || (unread == 0 && !names_ignore_case && !dotted)) continue;
    std::size_t length;
    char* path = path_of(listed, &length);
    if (!path) continue;
    find_record record;
    bool found = find_named(path, run.within, &record);
    if (!found && dotted) {
      path[--length] = '\0';
      found = find_named(path, run.within, &record);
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

// Reads each file of the folder `run.here` names whose name prints as
// one of `files`' does, and reports each listed file's verdict as soon as
// it is settled. Returns false once standard output has failed.
bool search_here(const block& files) {
  static char pattern[open_path_size + 4];
  std::memcpy(pattern, run.here, run.here_length);
  std::memcpy(pattern + run.here_length, "*.*", 4);
  look_from_first(files);
  find_record record;
  bool any = false;
  search_within(run.within);
  while (next_match(pattern, &record)) {
    any = true;
    char room[find_name_size];
    std::size_t length;
    const char* printed = printed_name(record.name, room, &length);
    const std::uint32_t first = listed_as(files, printed, length);
    if (first != 0 && !take_found(files, first, record)) {
      search_reset();
      return false;
    }
  }
  run.found_any = any;
  return true;
}

// Reads each file of the folder of `files` whose name prints as one of
// theirs does, and reports each listed file's verdict as soon as it is
// settled, in the listing's order. Returns false once standard output has
// failed.
bool check_folder(const block& files) {
  static char real[open_path_size];
  run.reported = files.first;
  run.here = batch_text(files.folder_at);
  run.here_length = files.folder_length;
  run.within = nullptr;
  // A folder no path here can hold: its files are missing.
  if (files.folder_length >= open_path_size) return report_settled(files, true);
  index_block(files);
  if (!search_here(files)) return false;
  int unread = 0;
  if (!run.found_any && files.folder_length > 0) {
    // Nothing found: the folder may be here and not be read, or be one
    // whose name prints otherwise than it is.
    std::memcpy(real, run.here, run.here_length);
    real[run.here_length] = '\0';
    if (path_kind_of(real) == path_kind::folder) {
      unread = folder_error(real, run.here_length);
    } else if (const std::size_t length =
                   find_folder(run.here, run.here_length, real, &run.within)) {
      run.here = real;
      run.here_length = length;
      if (!search_here(files)) {
        end_found_folder();
        return false;
      }
    } else {
      end_found_folder();
    }
  }
  const bool output_ok = check_by_name(files, unread);
  end_found_folder();
  run.within = nullptr;
  if (!output_ok) return false;
  take_repeated(files);
  return report_settled(files, true);
}

// Checks the batch's files, a block at a time. Returns false once standard
// output has failed.
bool check_batch_files() {
  for (std::size_t i = 0; i < batch_blocks(); ++i)
    if (!check_folder(batch_block(i))) return false;
  return true;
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
  run = run_state{};
  batch_begin();
  const char* pattern = argc == 3 ? argv[2] : nullptr;
  const int status = read_through(path, pattern);
  if (status != 0) return status;

  report_begin();
  progress_begin("checked", run.listed);
  filled state = filled::more;
  bool output_ok = true;
  while (state == filled::more && output_ok) {
    state = fill_batch();
    report_recount();
    output_ok = batch_blocks() == 0 || check_batch_files();
  }
  // A listing changed while it was checked may name files the audit did
  // not note: none of them is said to be new.
  if (state == filled::all && !run.once && listing_sum() != run.read_first) state = filled::changed;
  if (state == filled::all && output_ok && auditing()) output_ok = report_new();
  progress_erase();
  report_end();
  const int error = listing_error();
  listing_close();
  if (state == filled::failed || state == filled::foreign || state == filled::changed) {
    output_flush();
    if (state == filled::changed) return refuse(path, " changed while it was checked", 0);
    return state == filled::foreign
               ? refuse(path, " is no part of a listing", 0, listing_line_number())
               : refuse(path, ": can't read the listing", error);
  }
  if (batch_files_taken() == 0) return refuse(path, ": nothing to check", 0);
  output_ok = output_ok && report_summary();
  if (!output_flush() || !output_ok) {
    output_report_failure(lost_report);
    return check_some_bad;
  }
  if (report_all_missing()) {
    std::size_t length;
    const char* folder = batch_first_folder(&length);
    hint_nothing_found(folder, length);
  }
  return report_status();
}
