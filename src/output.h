// SPDX-License-Identifier: MIT
// Standard output, written once for every system: gathered in a buffer,
// each newline written as the system ends a line, written out when the
// buffer is full, at the end, after each line where someone watches it (a
// terminal or a console), and elsewhere at least about once a second. An
// interrupt (Ctrl-C, or a request to end) writes the whole lines gathered
// before the process ends. The first failure sticks: nothing more is
// written, and the run ends with status 1. Each platform supplies only the
// primitives (platform.h): the write, what kind of output it is, and the
// words for its errors.
#pragma once

#include <cstddef>

// Adds `count` bytes to standard output. Returns false once any output has
// been lost.
bool output_write(const char* bytes, std::size_t count);

// Notes the time, and writes out the whole lines gathered where a second
// has gone by since the last write: called after each block read, whose
// time also times the lines that follow it. Returns false once
// any output has been lost.
bool output_keep_up();

// Writes out all buffered output. Returns false when any output was lost.
bool output_flush();

// Says on standard error, in one message (messages.h) after `what` (what
// the program was writing: "can't write the listing"), why standard output
// was lost.
void output_report_failure(const char* what);

// Starts standard output afresh: nothing gathered, no failure, its kind
// asked again, no output_on_terminal, and what it has gathered kept should
// the process be interrupted.
void output_reset();

// Has `erase` called before anything is written to standard output where
// it is a terminal, so that a line drawn there (the progress line) is
// taken away first: the terminal then has one owner at a time.
void output_on_terminal(void (*erase)());
