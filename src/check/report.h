// SPDX-License-Identifier: MIT
// The check's report: a line for each listed file that is not as listed,
// and for each NEW file and each folder an audit could not look in; the
// summary that counts them, and the same summary, cut short, for an
// interrupt to write after the lines gathered.
#pragma once

#include <cstddef>

#include "check/batch.h"
#include "check/check.h"
#include "check/verdict.h"

// Starts the report afresh, nothing counted: from now on an interrupt
// writes the summary so far.
void report_begin();

// Writes the summary so far again, for an interrupt to write: after a
// batch was taken, with its files without figures.
void report_recount();

// From now on an interrupt writes no summary: the report ends as it is.
void report_end();

// Counts a verdict.
void report_count(verdict said);

// Prints the line of listed file `file` of `files`, which is not as
// listed: its path as the listing gives it, its verdict `said` and what
// differs; for UNREADABLE, `words` where not null, else the system's
// words for its error; for MOVED, the path of unlisted file `moved_to`.
// Returns false once standard output has failed.
bool report_file(const entry& file, const block& files, verdict said, const char* words,
                 std::size_t moved_to);

// Reports each file the pattern matches that the listing does not list
// and no listed file moved to, and each folder the audit could not look
// in, in the order a listing lists them. Returns false once standard
// output has failed.
bool report_new();

// Prints the summary: how many files were checked, of each verdict, and
// how many the listing gave without figures. Returns false once standard
// output has failed.
bool report_summary();

// The exit status once every file is judged: all as listed, and every
// folder looked in, or not.
check_status report_status();

// True when files were judged and every one was MISSING.
bool report_all_missing();
