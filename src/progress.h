// SPDX-License-Identifier: MIT
// The progress line: where someone watches a long listing on a terminal,
// one line on standard error says which file is being read, how far, and
// how fast, so that a slow disk is not taken for a hang. It shows only
// once a listing has run for a second, is redrawn a few times a second at
// most, and is erased before anything else reaches the terminal and at
// the end, so that it leaves no trace: standard output is the same bytes
// whether it was drawn or not.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform.h"

// Starts the run's clock and decides whether a line may be drawn at all:
// standard error a terminal someone watches, standard output no pipe. The
// line counts the files done with as `done` ("listed", "checked"), and
// where `total` is not 0, out of that many.
void progress_begin(const char* done, std::uint32_t total);

// Notes that the file `name`, open as `stream`, is now being read.
void progress_file(const char* name, stream_handle stream);

// Notes that `count` more bytes of the file were read; redraws the line
// when it is due.
void progress_read(std::size_t count);

// Notes that a file is done with: listed, or checked against its listing.
void progress_listed();

// Takes the line off the terminal, if it is drawn, before something else
// is written there or the run ends.
void progress_erase();
