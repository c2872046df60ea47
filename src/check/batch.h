// SPDX-License-Identifier: MIT
// The check's batch: the files of as many of the listing's lines as it
// holds, in the listing's order, in blocks of one folder each; and a table
// of one block's files by name, which a file found in its folder is looked
// up in by the name it prints as.
#pragma once

#include <cstddef>
#include <cstdint>

#include "listing_format.h"
#include "read_match.h"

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
  std::uint32_t name_at;  // in the batch's text (batch_text)
  std::uint16_t name_length;
  found state;
  bool alike;          // another listed file of the batch has its name
  bool written_after;  // `now` is a file written after the listing was
  int error;
};

// The files of one block of the listing in the batch, all in one folder.
struct block {
  std::uint32_t folder_at;  // in the batch's text, as printed (under an audit, audit_where)
  std::uint32_t folder_length;
  std::uint32_t first, end;  // its entries
};

// A folder as printed may be longer by a path where an audit's pattern
// stands in for the listing's top folder.
inline constexpr std::size_t batch_folder_size = longest_listing_line + open_path_size;

// Starts the batches of a check afresh.
void batch_begin();

// How far fill_batch took the listing; `changed`, all of it, but not as
// it read before the files were checked.
enum class filled { all, more, failed, foreign, changed };

// Takes the next lines of the listing into the batch, in place of the
// last batch's, as many files as it holds; the line the last batch had no
// room for first. A line that is no part of a listing ends it.
filled fill_batch();

// The batch's blocks, `count` of them, and entry `number` (from 0).
std::size_t batch_blocks();
const block& batch_block(std::size_t number);
entry& batch_entry(std::uint32_t number);

// The batch's names and folders, back to back: from `at` on.
const char* batch_text(std::uint32_t at);

// The files the batches took, the lines they took that name a file
// without figures, and the folder of the first file, as printed.
std::uint32_t batch_files_taken();
std::uint32_t batch_without_figures();
const char* batch_first_folder(std::size_t* length);

// Puts the files of `files` in the table by name, in their order, each
// marked alike with any other of its name, and starts looking for them in
// the order they are listed.
void index_block(const block& files);

// Looks for them in the order they are listed again, from the first.
void look_from_first(const block& files);

// The number (from 1) of the first listed file of `files` whose name is
// `length` bytes of `printed`, or 0: the one after the file found last
// where the folder holds the files in the listing's order, as it does
// where nothing changed; otherwise the table's.
std::uint32_t listed_as(const block& files, const char* printed, std::size_t length);

// Takes what reading a file of the folder found (`result`, its figures
// `now` and `error`, and whether it was written after the listing) for the
// listed files whose names print as its does, the first being file `first`
// (from 1): the first whose figures it has, otherwise the first of which
// nothing was found.
void match_file(std::uint32_t first, reading result, const file_figures& now, int error,
                bool after);

// Gives each listed file of `files` not found the finding of a file listed
// before it in the same line, name and figures alike: a line repeated in
// a block is one file, listed twice.
void take_repeated(const block& files);
