// SPDX-License-Identifier: MIT
#include "listing.h"

#include <cstdint>
#include <cstring>

#include "hints.h"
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

constexpr const char* lost_listing = "can't write the listing";

bool print(const char* text) { return output_write(text, std::strlen(text)); }

// Prints the line of one matched file: its figures, or why there are none.
// The progress line shows its path from `shown_from` on. Returns false once
// standard output has failed.
bool list_file(const char* pattern, std::size_t prefix_length, std::size_t shown_from,
               const find_record& record) {
  file_figures figures;
  int error;
  const reading result = read_match(pattern, prefix_length, shown_from, record, &figures, &error);
  if (result == reading::output_lost) return false;
  // The file this listing is being saved in is no file it lists.
  if (result == reading::own) return true;
  if (result == reading::done) {
    char line[line_size];
    return output_write(line, format_file_line(line, record.name, figures));
  }
  // A file not read to its end gets no figures: they would be wrong.
  const char* why = result == reading::not_opened ? words_not_opened : words_not_read;
  return write_named_line(output_write, why, record.name, std::strlen(record.name));
}

// Prints the head of a folder's listing: its `Listing for` line where the
// first `length` bytes of `folder` name more than a drive (`drive_length`
// bytes), the heading and the rule.
void print_head(const char* folder, std::size_t length, std::size_t drive_length) {
  if (length > drive_length) write_named_line(output_write, words_folder, folder, length);
  write_heading(output_write);
}

// A tree walk's pattern: the folder being listed, then the name pattern.
// A folder's name always fits after a path the system opens, so that one
// too long to open is still named.
char tree_pattern[open_path_size + find_name_size];

// One listing: its pattern (as the listing goes down a tree, the folder
// being listed with the name pattern after it) and what it has printed.
// It is handed to each function that reads it, so that none works on
// state it cannot be seen to take.
struct walk {
  const char* pattern;  // `built` in a tree
  char* built;          // tree_pattern, where a tree's pattern is built; null outside one
  const char* name_pattern;
  std::size_t name_length;
  std::size_t drive_length;
  std::size_t top_length;  // of the folder the walk starts in
  bool tree;               // `**`: every folder below the top one too
  char separator;          // put after each folder below the top one
  bool started;            // a head is out
  bool matched;            // some file matched
  bool output_ok;
};

// Prints the head of the folder the pattern's first `folder_length` bytes
// name. The first head is written at once, so that an output that is
// closed or full is found before a file is read, and before a folder
// could take its descriptor.
void head(walk& state, std::size_t folder_length) {
  print_head(state.pattern, folder_length, state.drive_length);
  if (state.started) return;
  state.started = true;
  state.output_ok = output_flush();
}

// Lists the files of the folder that the pattern's first `folder_length`
// bytes name; in a tree, a folder's head comes with its first match.
void list_folder(walk& state, std::size_t folder_length) {
  if (state.tree)
    std::memcpy(state.built + folder_length, state.name_pattern, state.name_length + 1);
  bool head_due = state.tree;
  find_record record;
  while (state.output_ok && next_match(state.pattern, &record)) {
    state.matched = true;
    if (head_due) {
      head_due = false;
      head(state, folder_length);
      if (!state.output_ok) break;
    }
    state.output_ok = list_file(state.pattern, folder_length, state.top_length, record);
    progress_listed();
  }
}

// Says that the folder the pattern's first `length` bytes name cannot be
// listed: in the place of its files, in words no file line has.
void say_unlisted(walk& state, std::size_t length) {
  if (!state.started) head(state, state.top_length);
  state.output_ok =
      write_named_line(output_write, words_no_folder, state.pattern, length) && state.output_ok;
}

// Lists the folder that the pattern's first `folder_length` bytes name,
// then, in a tree, each folder it holds with every folder below it, in the
// system's order: a folder's own files before its folders'.
void walk_folder(walk& state, std::size_t folder_length) {
  list_folder(state, folder_length);
  if (!state.tree || !state.output_ok) return;
  folder_record folder;
  const folder_search search = folder_first(state.pattern, folder_length, &folder);
  if (search == folder_search::unreadable && folder_length > state.top_length)
    say_unlisted(state, folder_length);
  if (search != folder_search::found) return;
  do {
    const std::size_t name_length = std::strlen(folder.name);
    const std::size_t length = folder_length + name_length + 1;
    std::memcpy(state.built + folder_length, folder.name, name_length);
    state.built[length - 1] = state.separator;
    if (length + state.name_length >= open_path_size)
      say_unlisted(state, length);
    else
      walk_folder(state, length);
    if (!state.output_ok) {
      folder_end(&folder);
      return;
    }
  } while (folder_next(&folder));
}

}  // namespace

int run_listing(int argc, const char* const* argv) {
  // Each listing starts afresh, so that one process may list more than
  // once (the tests of the listing's rules do). The units that keep state
  // start here: the output and the search now, the progress line once the
  // heading is out; the platform's streams start at each open and its
  // search at each first match.
  messages_from("zeplorn");
  output_reset();
  search_reset();
  if (argc != 2) {
    print("Usage: ZEPLORN [filename]\n");
    if (!output_flush()) output_report_failure(lost_listing);
    hint_arguments(argc, argv);
    return status_usage;
  }
  const char* pattern = argv[1];
  const pattern_split split = split_pattern(pattern);
  walk state{};
  const std::size_t tree = tree_start(pattern, split);
  state.name_pattern = pattern + split.prefix_length;
  state.name_length = std::strlen(state.name_pattern);
  state.drive_length = split.drive_length;
  state.started = state.matched = false;
  state.output_ok = true;
  // A tree's pattern is built afresh for each folder; one folder's is the
  // pattern as typed, and its head comes at once, whatever matches.
  state.tree = tree != no_tree && tree + state.name_length < open_path_size;
  state.pattern = pattern;
  state.top_length = split.prefix_length;
  if (state.tree) {
    state.pattern = state.built = tree_pattern;
    state.top_length = tree;
    state.separator = tree > split.drive_length ? pattern[tree - 1] : folder_separator;
    std::memcpy(tree_pattern, pattern, tree);
  } else {
    head(state, state.top_length);
  }

  progress_begin("listed", 0);
  walk_folder(state, state.top_length);
  progress_erase();
  // Where nothing matched anywhere in a tree, the top folder's listing, and
  // the hints of the top folder's pattern.
  if (state.output_ok && !state.started) head(state, state.top_length);
  if (state.tree) std::memcpy(state.built + tree, state.name_pattern, state.name_length + 1);

  if (!output_flush()) {
    output_report_failure(lost_listing);
    return status_output_failed;
  }
  if (!state.matched) hint_empty_listing(state.pattern, {split.drive_length, state.top_length});
  return status_listed;
}
