// SPDX-License-Identifier: MIT
// One line on standard error where a user would otherwise be left
// guessing why nothing was listed: several arguments where the shell
// expanded a pattern, a folder named without a wildcard, a folder that
// cannot be searched, an option the program does not have, a drive where
// there are none, a device that is never read, quotes the shell kept. Standard
// output and the exit status stay as they are. The MS-DOS build gives no
// hints (its hints_dos.cc does nothing).
#pragma once

#include <cstddef>

#include "search/pattern.h"

// Explains a wrong count of arguments, `argc` counting the program's name:
// several arguments get a line, none gets only the usage line.
void hint_arguments(int argc, const char* const* argv);

// Explains why `pattern`, split as `split`, matched nothing, where the
// listing alone would leave that a puzzle.
void hint_empty_listing(const char* pattern, pattern_split split);

// Says, where the last component of `pattern` (split as `split`) is `**`,
// that it matches the files of its folder alone: a tree is `**` as the
// last folder. The example given is the listing's, or with `listing` (not
// null) the audit's of it.
void hint_tree_slip(const char* pattern, pattern_split split, const char* listing = nullptr);

// The check's hints.

// Explains a wrong count of arguments to the check, `argc` counting the
// program's name: several get a line, none only the usage line.
void hint_check_arguments(int argc, const char* const* argv);

// Says, after the refusal of a listing `path` that could not be opened,
// where it looks like an option, that there are none.
void hint_listing_option(const char* path);

// Says, before an audit with `pattern` of the listing `listing`, where
// the pattern looks at no file it means to: a folder named without a
// wildcard, a pattern that ends in a separator, `**` as its last name.
void hint_audit_pattern(const char* listing, const char* pattern);

// Says, where nothing the listing names was found, that its paths are
// taken from the current folder when the first of its folders
// (`folder_length` bytes of `folder`) is not here.
void hint_nothing_found(const char* folder, std::size_t folder_length);
