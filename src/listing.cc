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
#include "search/tree_walk.h"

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

// One listing: the walk of its pattern and what it has printed. It is
// handed to each function that reads it, so that none works on state it
// cannot be seen to take.
struct listing_run {
  tree_walk walk;
  bool started;  // a head is out
  bool matched;  // some file matched
  bool output_ok;
};

// Prints the head of the folder the first `folder_length` bytes of
// `pattern` name. The first head is written at once, so that an output
// that is closed or full is found before a file is read, and before a
// folder could take its descriptor.
void head(listing_run& state, const char* pattern, std::size_t folder_length) {
  print_head(pattern, folder_length, state.walk.drive_length);
  if (state.started) return;
  state.started = true;
  state.output_ok = output_flush();
}

// Lists the files of the folder that the first `folder_length` bytes of
// `pattern` name; in a tree, a folder's head comes with its first match.
// A folder that cannot be listed is said so in the place of its files, in
// words no file line has.
walk_answer list_folder(void* context, const char* pattern, std::size_t folder_length,
                        walk_trouble why) {
  listing_run& state = *static_cast<listing_run*>(context);
  bool head_due = state.walk.tree;
  if (why != walk_trouble::none) {
    if (!state.started) head(state, pattern, state.walk.top_length);
    state.output_ok =
        write_named_line(output_write, words_no_folder, pattern, folder_length) && state.output_ok;
    head_due = false;
  }
  find_record record;
  while (state.output_ok && why == walk_trouble::none && next_match(pattern, &record)) {
    state.matched = true;
    if (head_due) {
      head_due = false;
      head(state, pattern, folder_length);
      if (!state.output_ok) break;
    }
    state.output_ok = list_file(pattern, folder_length, state.walk.top_length, record);
    progress_listed();
  }
  return state.output_ok ? walk_answer::go_on : walk_answer::stop;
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
  listing_run state{};
  state.walk = plan_walk(argv[1]);
  state.output_ok = true;
  const tree_walk& walk = state.walk;
  // One folder's head comes at once, whatever matches.
  if (!walk.tree) head(state, walk.pattern, walk.top_length);
  progress_begin("listed", 0);
  walk_tree(walk, {list_folder, &state});
  progress_erase();
  // Where nothing matched anywhere in a tree, the top folder's listing, and
  // the hints of the top folder's pattern.
  if (state.output_ok && !state.started) head(state, walk.pattern, walk.top_length);

  if (!output_flush()) {
    output_report_failure(lost_listing);
    return status_output_failed;
  }
  hint_tree_slip(argv[1], split_pattern(argv[1]));
  if (!state.matched) hint_empty_listing(walk.pattern, {walk.drive_length, walk.top_length});
  return status_listed;
}
