// SPDX-License-Identifier: MIT
// Between the POSIX search and its streams: the search opens each match
// as it looks at it, relative to the directory it read, and stream_open
// takes that very descriptor instead of opening the path again. The file
// found is then the file read, and a file costs one look, not two. When
// the streams find a file's pages not yet in memory, the search opens the
// next matches ahead and asks the system for their pages, so that the
// disk fetches them while the listing waits for this one.
#pragma once

#include <sys/types.h>

// The search's latest match, as stream_open takes it: its descriptor and
// its size when it was opened, or the error its open met.
struct found_file {
  int descriptor;  // -1 when there is none
  off_t size;
  int error;  // when not 0, the match cannot be opened
};

// Takes what the search holds for its latest match when `name` is that
// match's name; returns false when it holds nothing for it (the match was
// not opened by the search: stream_open opens the path).
bool take_found_file(const char* name, found_file* file);

// Says that the file being read was not in memory: the search then opens
// its next matches ahead and asks for their pages.
void note_cold_file();
