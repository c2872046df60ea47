// SPDX-License-Identifier: MIT
// The matching files of one pattern, one per call.
#pragma once

#include "find_record.h"

// Fills `record` with the next file matching `pattern` and returns 1, or
// returns 0 when no more files match. The first call of a search uses
// `pattern`; later calls continue that search and ignore it. After a 0 the
// next call starts a new search.
int next_match(const char* pattern, find_record* record);

// Forgets a search left unfinished, so that the next call starts anew.
void search_reset();
